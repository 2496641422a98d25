#!/usr/bin/env python3
"""Writes content/scenes/GamePlay.json, the level scene, from the level table below.

Level designers change the table (or the scene file directly, then stop using this
script); the scene file is what the game reads.
"""
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "content" / "scenes" / "GamePlay.json"

# (kind, objective, seconds or None, instruction, banner steps)
LEVELS = [
    ("rescue", 1, None, "A family is stranded on a roof near the harbour. Ride the jet ski to them, stop beside them, then carry them to the rescue camp.",
     ["Reach the family on the harbour roof"]),
    ("rescue", 2, None, "Two people wave from the flooded market. Bring both to the camp, one at a time.",
     ["Pick up the first civilian", "Pick up the second civilian"]),
    ("combat", 2, None, "Enemy robots have landed on the old bridge. Turn into the robot and stop them.",
     ["Destroy the first robot", "Destroy the second robot"]),
    ("rescue", 3, 180, "The water is rising fast. Rescue three civilians before the clock runs out.",
     ["First civilian", "Second civilian", "Third civilian"]),
    ("combat", 3, 150, "Three robots guard the station. Clear them before reinforcements arrive.",
     ["Robot one", "Robot two", "Robot three"]),
    ("rescue", 3, None, "Fly over the park and find the people trapped on the pavilion roofs.",
     ["Find the first pavilion", "Find the second pavilion", "Find the last pavilion"]),
    ("combat", 4, None, "A patrol of four robots is sweeping the old town. Take them down.",
     ["First patrol robot", "Second patrol robot", "Third patrol robot", "Last patrol robot"]),
    ("rescue", 4, 200, "Four workers are stuck at the flooded factory. Hurry.",
     ["First worker", "Second worker", "Third worker", "Fourth worker"]),
    ("combat", 5, 180, "The enemy holds the dam. Five robots, three minutes.",
     ["Robot one", "Robot two", "Robot three", "Robot four", "Robot five"]),
    ("rescue", 5, None, "The hospital must be emptied. Carry five patients to the camp.",
     ["First patient", "Second patient", "Third patient", "Fourth patient", "Last patient"]),
    ("combat", 6, 240, "Six robots are closing in on the camp. Hold the line.",
     ["Robot one", "Robot two", "Robot three", "Robot four", "Robot five", "Robot six"]),
    ("rescue", 6, 300, "The last district goes under. Save everyone you can: six people, five minutes.",
     ["First survivor", "Second survivor", "Third survivor", "Fourth survivor", "Fifth survivor", "Last survivor"]),
]

WHITE, DARK = "#ffffff", "#1d2b3a"
PANEL, ACCENT, GOOD, BAD = "#14324ccc", "#ffb000", "#3cc85a", "#e84a3c"


def rect(pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), pivot=(0.5, 0.5), stretch=False):
    if stretch:
        return {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "pos": [0, 0], "size": [0, 0]}
    return {"anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot), "pos": list(pos), "size": list(size)}


def text(name, value, r, size=28, color=WHITE, align="center", active=True):
    o = {"name": name, "rect": r, "components": [{"type": "Text", "text": value, "fontSize": size, "color": color, "align": align}]}
    if not active:
        o["active"] = False
    return o


def button(name, label, r, calls, color=ACCENT):
    return {"name": name, "rect": r, "components": [
        {"type": "Image", "color": color},
        {"type": "Button", "onClick": calls}],
        "children": [text("Label", label, rect(stretch=True), 30, DARK)]}


def call(target, method, arg=None):
    c = {"target": target, "call": method}
    if arg is not None:
        c["arg"] = arg
    return c


def panel(name, title, buttons, color=PANEL, body=None):
    children = [text("Title", title, rect((0, 120), (700, 80)), 48)]
    if body:
        children.append(body)
    for i, (bname, label, calls) in enumerate(buttons):
        x = (i - (len(buttons) - 1) / 2) * 260
        children.append(button(bname, label, rect((x, -140), (220, 80)), calls))
    return {"name": name, "active": False, "rect": rect(stretch=True),
            "components": [{"type": "Image", "color": color}], "children": children}


LEVEL = "/Level"
RETRY = [call(LEVEL, "LevelManager.RetryLevel")]
MENU = [call(LEVEL, "LevelManager.MainMenu")]


def hud():
    return {"name": "HUD", "rect": rect(stretch=True), "components": [{"type": "CanvasGroup"}], "children": [
        {"name": "Counter", "rect": rect((-130, -50), (240, 70), (1, 1)), "components": [{"type": "Image", "color": PANEL}], "children": [
            {"name": "Icon", "rect": rect((-80, 0), (48, 48)), "components": [{"type": "Image"}]},
            text("Done", "0", rect((0, 0), (60, 60)), 36),
            text("Of", "/", rect((30, 0), (20, 60)), 36),
            text("Total", "0", rect((70, 0), (60, 60)), 36)]},
        {"name": "Banner", "active": False, "rect": rect((0, -50), (640, 60), (0.5, 1)), "components": [{"type": "Image", "color": PANEL}],
         "children": [text("Text", "", rect(stretch=True), 28, ACCENT)]},
        {"name": "Timer", "active": False, "rect": rect((130, -50), (200, 70), (0, 1)), "components": [{"type": "Image", "color": PANEL}],
         "children": [text("Text", "00:00", rect(stretch=True), 40)]},
        {"name": "Minimap", "rect": rect((120, 120), (220, 220), (0, 0)), "components": [{"type": "CanvasGroup", "alpha": 0}, {"type": "Image", "color": "#0b1e2d99"}],
         "children": [{"name": "Map", "rect": rect(stretch=True), "components": [{"type": "MinimapView", "target": "/Player/JetSki", "size": 200, "range": 120}]}]},
        button("PauseButton", "II", rect((-60, -140), (80, 80), (1, 1)),
               [call(LEVEL, "LevelManager.PauseGame"), call("/Canvas/Pause", "GameObject.SetActive", True)], "#ffffffcc"),
    ]}


def canvas():
    return {"name": "Canvas", "layer": "UI", "components": [{"type": "Canvas", "referenceSize": [1280, 720]}], "children": [
        hud(),
        panel("Instruction", "Mission", [("Close", "Start", [call(LEVEL, "LevelManager.HideInstruction")])],
              body=text("Text", "", rect((0, 10), (900, 180)), 30)),
        panel("Pause", "Paused", [("Resume", "Resume", [call(LEVEL, "LevelManager.ResumeGame"), call("/Canvas/Pause", "GameObject.SetActive", False)]),
                                  ("Retry", "Retry", RETRY), ("Menu", "Menu", MENU)]),
        panel("LevelComplete", "Level complete!  +200", [("Next", "Next", [call(LEVEL, "LevelManager.NextLevel")]),
                                                         ("Retry", "Replay", RETRY), ("Menu", "Menu", MENU)], "#1f6b3acc"),
        panel("FinalComplete", "The city is safe!  +200", [("Retry", "Replay", RETRY), ("Menu", "Menu", MENU)], "#1f6b3acc"),
        panel("LevelFailed", "Mission failed", [("Retry", "Retry", RETRY), ("Menu", "Menu", MENU)], "#7a2020cc"),
        {"name": "Loading", "active": False, "rect": rect(stretch=True), "components": [{"type": "Image", "color": "#0b1e2d"}],
         "children": [text("Text", "Loading...", rect((0, 0), (600, 80)), 40)]},
    ]}


def box(name, pos, size, color, tag=None, layer=None, extra=None, solid=True):
    collider = [{"type": "BoxCollider"}] if solid else []
    o = {"name": name, "position": list(pos), "scale": list(size),
         "components": [{"type": "MeshRenderer", "mesh": "box", "material": {"color": color}}] + collider + (extra or [])}
    if tag:
        o["tag"] = tag
    if layer:
        o["layer"] = layer
    return o


def level_content(n, kind, objective):
    things = []
    for i in range(objective):
        angle = (i / max(objective, 1)) * 6.283 + n
        x, z = 40 + 25 * n % 60 + 18 * i, -30 + 20 * ((n + i) % 4)
        if kind == "rescue":
            things.append({"name": f"Civilian{i + 1}", "position": [x, 0.5, z], "children": [
                box("Roof", (0, -0.3, 0), (4, 0.4, 4), "#c98a4b", "city"),
                box("Figure", (0, 0.6, 0), (0.5, 1.2, 0.5), "#ffd34d", "Walker")]})
        else:
            things.append(box(f"Enemy{i + 1}", (x, 1, z + angle), (1.2, 2, 1.2), "#b8322a", "Enemy"))
    return {"name": f"L{n}", "active": False, "children": things}


def world():
    city = []
    for i in range(24):
        x, z = -90 + (i % 6) * 36, -80 + (i // 6) * 50
        h = 6 + (i * 7) % 14
        city.append(box(f"Block{i + 1}", (x, h / 2 - 1, z), (12, h, 12), ["#e7e1d1", "#9fc7e0", "#f0b27a", "#c3d69b"][i % 4], "city"))
    return [
        {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light", "color": "#fff4e0", "intensity": 1.1}]},
        {"name": "Camera", "tag": "MainCamera", "position": [0, 18, -30], "rotation": [25, 0, 0],
         "components": [{"type": "Camera", "fieldOfView": 60, "far": 600, "clearColor": "#8fd3ff"}]},
        {"name": "Water", "tag": "water", "layer": "Water", "position": [0, -0.2, 0], "scale": [30, 1, 30],
         "components": [{"type": "MeshRenderer", "mesh": "plane", "material": {"color": "#2a8fc9"}}]},
        {"name": "City", "children": city},
        {"name": "Camp", "position": [-20, 0, -20], "children": [
            box("Deck", (0, 0, 0), (10, 0.6, 10), "#7a5534", "city"),
            box("Tent", (0, 1.6, 0), (4, 2.6, 4), "#f4f4f4"),
            box("Flag", (3, 3, 3), (0.2, 6, 0.2), BAD, solid=False)]},
    ]


def main():
    levels, spawns, contents = [], [], []
    for n, (kind, objective, seconds, instruction, steps) in enumerate(LEVELS, start=1):
        contents.append(level_content(n, kind, objective))
        spawns.append({"name": f"L{n}", "position": [-10 + n, 0, -10], "rotation": [0, 20 * n, 0]})
        levels.append({"LevelObject": f"/Levels/L{n}", "SpawnPoint": f"/Spawns/L{n}", "Objective": objective,
                       "isTimeBased": seconds is not None, "LevelTime": float(seconds or 0), "Instruction": instruction,
                       "objectiveDescription": steps, "isRescueLevel": kind == "rescue"})
    skins = ["tex/skin_blue", "tex/skin_yellow", "tex/skin_green"]
    manager = {
        "type": "LevelManager", "StartLevel": 1, "PlayerMain": "/Player", "tutorialSpawn": "/Spawns/Tutorial",
        "Game_Elements": {"LevelComplete": "/Canvas/LevelComplete", "FinalComplete": "/Canvas/FinalComplete",
                          "LevelFailed": "/Canvas/LevelFailed", "Instruction_Panel": "/Canvas/Instruction",
                          "LoadingScreen": "/Canvas/Loading", "Timer": "/Canvas/HUD/Timer",
                          "Timer_txt": "/Canvas/HUD/Timer/Text", "InstructionText": "/Canvas/Instruction/Text"},
        "SFX_Elements": {"Background_SFX": "/Audio/Music", "FXAudioSource": "/Audio/FX", "LevelCompleteSFX": "sfx/level_complete",
                         "LevelFailedSFX": "sfx/level_failed", "CoundDownSFX": "/Audio/Countdown"},
        "Levels": levels,
        "victimCounterTxt": ["/Canvas/HUD/Counter/Done", "/Canvas/HUD/Counter/Total"],
        "instructionBanner": "/Canvas/HUD/Banner", "bannerInstruction": "/Canvas/HUD/Banner/Text",
        "minimap": "/Canvas/HUD/Minimap",
        "roboTex": skins, "jetskiTex": skins,
        "mat": ["mat/robot", "mat/jetski"],
        "victim": [{"color": "#ffd34d", "size": [48, 48]}, {"color": "#e84a3c", "size": [48, 48]}],
        "victimImage": "/Canvas/HUD/Counter/Icon", "cutscene": "/Cutscene",
    }
    player = {"name": "Player", "components": [{"type": "Character", "controllers": ["./JetSki"], "map": "/Canvas/HUD/Minimap/Map"}, {"type": "Health"}],
              "children": [{"name": "JetSki", "tag": "Player", "children": [
                  {"name": "Hull", "scale": [1.2, 0.6, 2.6], "components": [{"type": "MeshRenderer", "mesh": "box", "material": "mat/jetski"}]},
                  {"name": "Rider", "position": [0, 0.9, -0.2], "scale": [0.5, 1.0, 0.5],
                   "components": [{"type": "MeshRenderer", "mesh": "capsule", "material": "mat/robot"}]}]}]}
    audio = {"name": "Audio", "components": [{"type": "SoundManager", "fireSound": "./Fire", "targetNutralized": "./Neutralized",
                                              "TargetLocked": "./Locked", "Blast": "./Blast", "transformingSound": "./Transform"}],
             "children": [
                 {"name": "Music", "components": [{"type": "AudioSource", "clip": "music/gameplay", "loop": True, "volume": 0.5, "playOnStart": True}]},
                 {"name": "FX", "components": [{"type": "AudioSource"}]},
                 {"name": "Countdown", "active": False, "components": [{"type": "AudioSource", "clip": "sfx/countdown", "loop": True, "playOnStart": True}]},
                 {"name": "Fire", "components": [{"type": "AudioSource", "clip": "sfx/fire"}]},
                 {"name": "Neutralized", "components": [{"type": "AudioSource", "clip": "sfx/target_neutralized"}]},
                 {"name": "Locked", "components": [{"type": "AudioSource", "clip": "sfx/target_locked"}]},
                 {"name": "Blast", "components": [{"type": "AudioSource", "clip": "sfx/target_neutralized"}]},
                 {"name": "Transform", "components": [{"type": "AudioSource", "clip": "sfx/transforming"}]}]}
    cutscene = {"name": "Cutscene", "active": False,
                "components": [{"type": "CutsceneHandler", "canvas": ["/Canvas/HUD"], "cutscene": "./Shot1", "cutscene1": "./Shot2"}],
                "children": [
                    {"name": "Shot1", "position": [40, 25, -60], "rotation": [20, -20, 0]},
                    {"name": "Shot2", "active": False, "position": [-30, 10, -40], "rotation": [10, 40, 0]}]}
    scene = {
        "format": "bayguard-scene/1",
        "name": "GamePlay",
        "objects": world() + [
            {"name": "Level", "tag": "GameController", "components": [manager]},
            {"name": "Tutorial", "components": [{"type": "TutorialManager"}]},
            player,
            {"name": "Spawns", "children": spawns + [{"name": "Tutorial", "position": [0, 0, -15]}]},
            {"name": "Levels", "children": contents},
            audio,
            cutscene,
            canvas(),
        ],
    }
    OUT.write_text(json.dumps(scene, indent=1) + "\n")
    print(f"wrote {OUT.relative_to(ROOT)}")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes content/scenes/GamePlay.json, the level scene, from the level table below.

Level designers change the table (or the scene file directly, then stop using this
script); the scene file is what the game reads. Run it as `tools/make_gameplay.py`, or
with `--out FILE` to write the scene elsewhere (the generator test compares that copy
with the committed file).
"""
import json
import pathlib

import gameplay_art
import gameplay_enemies
from ui_keys import mark_keys
import level_panels
import settings_panel
import gameplay_rescue
import gameplay_tutorial

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "content" / "scenes" / "GamePlay.json"

# (kind, objective, seconds or None, instruction, banner steps)
LEVELS = [
    ("rescue", 1, None, "A family is adrift on a raft in the bay: look for the red flag under the yellow beacon. Ride the jet ski to them, stop beside the raft, then carry them to the green tent of the rescue camp.",
     ["Reach the family on the raft"]),
    ("rescue", 2, None, "Two rafts with red flags drift between the tower blocks. Bring both people to the green tent, one at a time.",
     ["Pick up the first civilian", "Pick up the second civilian"]),
    ("combat", 2, None, "Two red robots patrol the old town beyond the quay. Ride the jet ski up the shore to become the robot, then stop them.",
     ["Destroy the first robot", "Destroy the second robot"]),
    ("rescue", 3, 180, "The water is rising fast. Rescue three civilians before the clock runs out.",
     ["First civilian", "Second civilian", "Third civilian"]),
    ("combat", 3, 150, "Three red robots guard the streets of the old town. Clear them before the clock runs out.",
     ["Robot one", "Robot two", "Robot three"]),
    ("rescue", 3, None, "Three rafts are spread far apart across the bay. Find each red flag and bring everyone to the green tent.",
     ["Find the first raft", "Find the second raft", "Find the last raft"]),
    ("combat", 4, None, "A patrol of four robots is sweeping the old town. Take them down.",
     ["First patrol robot", "Second patrol robot", "Third patrol robot", "Last patrol robot"]),
    ("rescue", 4, 200, "Four workers cling to rafts among the tower blocks. Hurry: the clock is running.",
     ["First worker", "Second worker", "Third worker", "Fourth worker"]),
    ("combat", 5, 180, "Five red robots hold the old town. Three minutes to clear it.",
     ["Robot one", "Robot two", "Robot three", "Robot four", "Robot five"]),
    ("rescue", 5, None, "Five patients float on rafts in the flooded bay. Carry each one to the green tent of the camp.",
     ["First patient", "Second patient", "Third patient", "Fourth patient", "Last patient"]),
    ("combat", 6, 240, "Six red robots gather in the old town, ready to march on the camp. Stop them all.",
     ["Robot one", "Robot two", "Robot three", "Robot four", "Robot five", "Robot six"]),
    ("rescue", 6, 300, "The last district goes under. Save everyone you can: six people, five minutes.",
     ["First survivor", "Second survivor", "Third survivor", "Fourth survivor", "Fifth survivor", "Last survivor"]),
    # Mixed levels (see mixed_content): civilians on rafts ("rafts"), on the flat roofs of
    # tower blocks, out of the jet ski's reach ("roofs": block numbers), and red robots in
    # the old town ("robots"); the objective counts them all.
    ("mixed", 6, 270, "Four rafts drift in the bay while two red robots walk the old town. Bring the four people to the green tent, then ride up the shore as the robot and stop both robots.",
     ["First raft", "Second raft", "Third raft", "Last raft", "First robot", "Second robot"], {"rafts": 4, "robots": 2}),
    ("mixed", 3, 240, "Three people wave from the flat roofs of the tower blocks, out of reach of the jet ski. Press Fly, fly low over each red flag and bring them to the green tent.",
     ["First roof", "Second roof", "Third roof"], {"roofs": [3, 10, 13]}),
    ("mixed", 7, 360, "The last stand: two rafts in the bay, two people on the tower roofs and three red robots in the old town. Jet ski, aircraft and robot: you need them all.",
     ["First civilian", "Second civilian", "Third civilian", "Fourth civilian", "First robot", "Second robot", "Last robot"],
     {"rafts": 2, "roofs": [4, 15], "robots": 3}),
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
    ] + player_hud() + [gameplay_enemies.enemy_pointer()]}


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
        flight_help(),
        demo_label(),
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


MAX_CIVILIANS = 6
CAMP_AT = (-20, 0, -14)  # on the open water north of the block at (-18, -30)


def spawn_at(n):
    """Where level n's player starts, and the heading."""
    return (-10 + n, 0, -10), (0, 20 * n, 0)


def civilian_spots(n, count):
    """Level n's civilians on the bay, between the blocks; one that would stand over the
    spawn point moves along the row, so no level starts inside a civilian's trigger."""
    spawn = spawn_at(n)[0]
    positions = []
    for i in range(count):
        p = (-72 + 36 * ((i + n) % 5), 0, (-55, -5, 30)[(i + n) % 3])
        if gameplay_rescue.inside_trigger(spawn, p):
            p = (p[0] + 14, p[1], p[2])
        positions.append(p)
    return positions


def rescue_content(n, count, positions=None):
    """Level n's civilians on the bay, between the blocks (or at `positions`), and the
    controller that runs their rescue, all inside the level's own content."""
    here = f"/Levels/L{n}"
    positions = positions or civilian_spots(n, count)
    civs = [gameplay_rescue.civilian(i, p, parent=f"{here}/Civilians", walkers=f"{here}/Walkers", spots=f"{here}/Spots",
                                     ski_seats=JETSKI, boat_seats=AIRCRAFT, count=count, camp=CAMP_AT)
            for i, p in enumerate(positions, 1)]
    ids = range(1, count + 1)
    rider = {"name": "Rescue", "tag": "LevelController", "components": [{
        "type": "RiderController",
        "pickUpData": [{"pickUpCamSpawn": f"{here}/Spots/Pick{i}Cam", "pickUpSkiPos": f"{here}/Spots/Pick{i}Ski"} for i in ids],
        "dropCamSpawn": "/CampSite/Shot", "jetSki": JETSKI, "campSkiSpawn": "/CampSite/SkiSpot", "airjet": AIRCRAFT,
        "secondaryCam": "/Cameras/Cut", "mainCam": "/Cameras/JetSkiCam", "campMarker": "/Camp",
        "onSkiRider": [f"{JETSKI}/SkiRider{i}" for i in ids], "onBoatRider": [f"{AIRCRAFT}/BoatRider{i}" for i in ids],
        "victimMarkersToDisable": [f"{here}/Beacons/B{i}" for i in ids],
        "savedVictim": [f"/CampSite/Saved{i}" for i in ids], "markerMinimaps": [f"{here}/Markers/M{i}" for i in ids],
        "playerControls": CONTROLS, "victim": [f"{here}/Civilians/Civ{i}" for i in ids],
        "bannerText": "/Canvas/HUD/Banner/Text", "playerSlider": CONTROLS + "/JetSki/ThrottleSlider/Slider",
        "thankYouSFX": "/Audio/Thanks", "droppedAmbiance": "/Audio/Ambiance", "gamePlaySFX": "/Audio/Music"}]}
    return [rider,
            {"name": "Civilians", "children": [c["civilian"] for c in civs]},
            {"name": "Walkers", "children": [c["walker"] for c in civs] + [c["stop"] for c in civs]},
            {"name": "Spots", "children": [c["shot"] for c in civs] + [c["ski_spot"] for c in civs]},
            *gameplay_rescue.civilian_markers(positions)]


def level_content(n, kind, objective, extra=None):
    if kind == "mixed":
        return mixed_content(n, extra, objective)
    if kind == "rescue":
        return {"name": f"L{n}", "active": False, "children": rescue_content(n, objective)}
    things = gameplay_enemies.combat_content(n, objective, f"/Levels/L{n}")
    return {"name": f"L{n}", "active": False, "children": things}


# ---- mixed levels: rafts, rooftops and robots in one level --------------------------
def block_at(i):
    """Where tower block i (from 0) stands and how tall it is; see world()."""
    return -90 + (i % 6) * 36, -80 + (i // 6) * 50, 6 + (i * 7) % 14


def roof_position(i):
    x, z, h = block_at(i)
    return (x, h - 1, z)  # the flat top of the building


def mixed_content(n, extra, objective):
    tasks = extra.get("rafts", 0) + len(extra.get("roofs", [])) + extra.get("robots", 0)
    if tasks != objective:
        raise SystemExit(f"level {n}: the objective is {objective} but the level holds {tasks} civilians and robots")
    rafts = civilian_spots(n, extra.get("rafts", 0))
    roofs = [roof_position(i) for i in extra.get("roofs", [])]
    children = rescue_content(n, len(rafts) + len(roofs), rafts + roofs) if rafts or roofs else []
    # A roof civilian is reached from the air: the trigger stands tall above the roof so
    # the aircraft passes through it without touching the building.
    for civ in children[1]["children"][len(rafts):] if children else []:
        civ["components"][0].update({"size": [10, 8, 10], "center": [0, 3, 0]})
    robots = extra.get("robots", 0)
    if robots:
        children += level_content(n, "combat", robots)["children"]
    return {"name": f"L{n}", "active": False, "children": children}


def world():
    camp = gameplay_rescue.rescue_camp(CAMP_AT, count=MAX_CIVILIANS)
    city = []
    for i in range(24):
        x, z = -90 + (i % 6) * 36, -80 + (i // 6) * 50
        h = 6 + (i * 7) % 14
        # Each block is its own group: an aircraft crashing into it hides that block only.
        city.append({"name": f"Block{i + 1}", "position": [x, 0, z], "children": [
            box("Building", (0, h / 2 - 1, 0), (12, h, 12), ["#e7e1d1", "#9fc7e0", "#f0b27a", "#c3d69b"][i % 4], "city"),
            box("Roof", (0, h - 0.8, 0), (13, 0.4, 13), "#6b7b8c", solid=False)]})
    return [
        {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light", "color": "#fff4e0", "intensity": 1.1}]},
    ] + water() + [
        {"name": "City", "children": city},
        camp["camp"], camp["site"],
        edges(),
    ]


# ---- the water, the shore and the old town's ground ---------------------------------
# The bay covers the south of the map (z below SHORE); the old town's ground rises to
# height 0 north of it. The jet ski leaving the "water" trigger becomes the robot; the
# robot walking into it becomes the jet ski.
SHORE = 45
HALF = 150


def water():
    span, mid = HALF + SHORE, (SHORE - HALF) / 2
    return [
        {"name": "Water", "layer": "Water", "position": [0, -0.2, mid], "scale": [2 * HALF / 10, 1, span / 10],
         "components": [{"type": "MeshRenderer", "mesh": "plane", "material": {"color": "#2a8fc9"}}]},
        {"name": "Bay", "tag": "water", "layer": "Water", "position": [0, -0.75, mid],
         "components": [{"type": "BoxCollider", "size": [2 * HALF, 4.5, span], "isTrigger": True}]},
        # What an aircraft touches when it comes down on the water, and the air just above it.
        {"name": "WaterBed", "tag": "waterCollider", "layer": "Water", "position": [0, -0.6, mid],
         "components": [{"type": "BoxCollider", "size": [2 * HALF, 0.5, span]}]},
        # It stops short of the shore, so a jet ski running aground leaves it (taking the
        # aircraft's jet ski button away) before it leaves the water and becomes the robot.
        {"name": "LowOverWater", "tag": "waterCollider", "layer": "Water", "position": [0, 4.25, mid - 2],
         "components": [{"type": "BoxCollider", "size": [2 * HALF, 7.5, span - 4], "isTrigger": True}]},
        {"name": "OldTown", "position": [0, -1, (SHORE + HALF) / 2], "scale": [2 * HALF, 2, HALF - SHORE],
         "components": [{"type": "MeshRenderer", "mesh": "box", "material": {"color": "#a9b38a"}}, {"type": "BoxCollider"}],
         "children": [box("Quay", (0, 0.5, -0.5), (1, 0.02, 0.01), "#d9d2c0", solid=False)]},
    ]


# ---- the world's edges ----------------------------------------------------------------
# The old town ends at a railing on its three land sides; the bay at a sea wall on its
# three open sides. Both are solid "Default" scenery, so the robot walks into them and
# the jet ski's obstacle boxes find them. Above them an unseen fence on "Ignore Raycast"
# (no shot, camera or ground ray meets it) and a ceiling keep the aircraft in; under
# everything the fall guard puts a form that still drops out back at the spawn.
CEILING = 70


def edges():
    rail, wall = "#8a8f96", "#7b8794"
    land, bay = HALF - SHORE, HALF + SHORE
    fence = lambda name, pos, size: {"name": name, "layer": "Ignore Raycast", "position": list(pos),
                                     "components": [{"type": "BoxCollider", "size": list(size)}]}
    up = CEILING / 2 + 1
    return {"name": "Edges", "components": [{"type": "WorldFloor", "floorHeight": -10}], "children": [
        box("RailWest", (-HALF + 0.5, 0.6, (SHORE + HALF) / 2), (1, 1.2, land), rail),
        box("RailEast", (HALF - 0.5, 0.6, (SHORE + HALF) / 2), (1, 1.2, land), rail),
        box("RailNorth", (0, 0.6, HALF - 0.5), (2 * HALF, 1.2, 1), rail),
        box("SeaWallWest", (-HALF + 0.5, 0, (SHORE - HALF) / 2), (1, 3, bay), wall),
        box("SeaWallEast", (HALF - 0.5, 0, (SHORE - HALF) / 2), (1, 3, bay), wall),
        box("SeaWallSouth", (0, 0, -HALF + 0.5), (2 * HALF, 3, 1), wall),
        fence("FenceWest", (-HALF + 0.5, up, 0), (1, CEILING, 2 * HALF)),
        fence("FenceEast", (HALF - 0.5, up, 0), (1, CEILING, 2 * HALF)),
        fence("FenceNorth", (0, up, HALF - 0.5), (2 * HALF, CEILING, 1)),
        fence("FenceSouth", (0, up, -HALF + 0.5), (2 * HALF, CEILING, 1)),
        fence("Ceiling", (0, CEILING + 1.5, 0), (2 * HALF, 1, 2 * HALF))]}


# ---- the player: the hub, its three forms, their cameras and control panels ----------
# Form index: 0 jet ski, 1 aircraft, 2 robot. The jet ski, its camera and its panel are
# the live set when a level starts; the hub switches the rest on and off.
HUB = "/Player"
JETSKI, AIRCRAFT, ROBOT = HUB + "/JetSki", HUB + "/Aircraft", HUB + "/Robot"
CONTROLS = "/Canvas/HUD/Controls"
SKY = "#8fd3ff"


def part(name, pos, size, material, mesh="box", rotation=None, children=None):
    o = {"name": name, "position": list(pos), "scale": list(size),
         "components": [{"type": "MeshRenderer", "mesh": mesh, "material": material}]}
    if rotation:
        o["rotation"] = list(rotation)
    if children:
        o["children"] = children
    return o


def joint(name, pos, children):
    return {"name": name, "position": list(pos), "children": children}


def jetski():
    # The hull and rider are the animation's joints ("hull", "rider"); the bobbing and the
    # banking turn the two objects above them, so the three never fight over a rotation.
    model = {"name": "Bob", "components": [{"type": "ShipBobble", "control": JETSKI}], "children": [
        {"name": "Tilt", "components": [{"type": "ShipTilt", "control": JETSKI, "degrees": 12}], "children": [
            joint("hull", (0, 0, 0), [
                part("Body", (0, 0.3, 0), (1.2, 0.45, 2.4), "mat/jetski"),
                part("Nose", (0, 0.32, 1.35), (0.9, 0.35, 0.8), "mat/jetski", rotation=(0, 45, 0)),
                part("Stripe", (0, 0.54, 0.2), (1.22, 0.06, 1.6), {"color": "#ffffff"}),
                part("Seat", (0, 0.62, -0.5), (0.5, 0.2, 1.0), {"color": "#263238"}),
                part("Bars", (0, 0.95, 0.45), (0.9, 0.08, 0.08), {"color": "#263238"})]),
            joint("rider", (0, 0.7, -0.45), [
                part("Torso", (0, 0.45, 0), (0.42, 0.4, 0.42), "mat/robot", "capsule"),
                part("Helmet", (0, 1.05, 0.05), (0.36, 0.36, 0.36), {"color": "#ffd34d"}, "sphere")])]}]}
    return {"name": "JetSki", "tag": "Player", "components": [
        {"type": "RigidBody", "isKinematic": True, "useGravity": False},
        {"type": "BoxCollider", "center": [0, 0.35, 0], "size": [1.2, 0.6, 2.8]},
        {"type": "Animator", "graph": "anim/jetski", "bindJoints": True},
        {"type": "AudioSource", "clip": "sfx/boat_engine", "loop": True, "volume": 0.35, "playOnStart": True},
        # The boxes test "Default" (buildings, roofs, robots). The front box turns with the
        # craft and starts just ahead of the hull; the rear one does not turn, so it sits far
        # enough out that the hull never reaches into it at any heading. Both float above the
        # ground so the craft can run up the shore. Steering sensitivity 4 lets a thumb hold a line.
        # Met at a slant, a wall turns the craft along it at 0.4 of top speed instead of stopping it.
        {"type": "ShipController", "controlledByInput": True, "mSensitivity": [4, 1], "slideSpeed": 0.4,
         "raycastPoints": ["./Bob", "./FrontBox", "./RearBox"], "raycastMask": ["Default"],
         "BoatEngine": JETSKI, "Throttle": CONTROLS + "/JetSki/ThrottleSlider/Slider",
         "button": CONTROLS + "/JetSki/Throttle", "slider": CONTROLS + "/JetSki/ThrottleSlider",
         "gear": CONTROLS + "/JetSki/Gear", "ChangeToJetski": CONTROLS + "/Aircraft/ChangeToJetski"},
        # The player's death while the jet ski is live loses the level, as in the other forms.
        {"type": "JetSkiKillable"},
        {"type": "ShipWake", "control": JETSKI, "wake": "./Wake", "leftSpray": "./SprayLeft", "rightSpray": "./SprayRight"}],
        "children": [{"name": "FrontBox", "position": [0, 1.6, 3.0]}, {"name": "RearBox", "position": [0, 4.1, -8.0]}, model]
        + jetski_water()
        + [gameplay_rescue.seated_figure(f"SkiRider{i}", (0.35 * (i % 2 * 2 - 1), 0.6, -0.4 - 0.25 * (i // 2)))
           for i in range(1, MAX_CIVILIANS + 1)]}


def jetski_water():
    """The wake behind the jet ski and the spray off its sides in hard turns."""
    def fx(name, pos, rot, speed, size, rate, life):
        return {"name": name, "position": list(pos), "rotation": list(rot), "components": [
            {"type": "ParticleEffect", "looping": True, "startSpeed": speed, "startLifetime": life, "rate": rate,
             "startSize": size, "spread": 20, "gravityModifier": 0.6, "color": "#f4fbffdd"}]}
    return [fx("Wake", (0, 0.15, -1.3), (-25, 180, 0), 2.5, 0.5, 40, 0.9),
            fx("SprayLeft", (-0.6, 0.2, 0.3), (-40, -90, 0), 4, 0.35, 50, 0.6),
            fx("SprayRight", (0.6, 0.2, 0.3), (-40, 90, 0), 4, 0.35, 50, 0.6)]


def aircraft():
    white, glass = {"color": "#f4f4f4"}, {"color": "#7fd8ff"}
    return {"name": "Aircraft", "tag": "Player", "active": False, "components": [
        {"type": "RigidBody", "mass": 1, "drag": 1, "useGravity": False,
         "freezeRotationX": True, "freezeRotationY": True, "freezeRotationZ": True},
        {"type": "BoxCollider", "center": [0, 0.45, 0], "size": [1.4, 0.9, 3.4]},
        {"type": "AudioSource", "clip": "sfx/aircraft_engine", "loop": True, "volume": 0.35},
        {"type": "Animator", "graph": "anim/aircraft", "bindJoints": True},
        {"type": "AirCraft", "speed": 0.4, "pitch": 1, "roll": 1.2, "grip": 4, "ChangeToJetski": CONTROLS + "/Aircraft/ChangeToJetski",
         "collider": "./Collider", "aircraft": AIRCRAFT, "inst": "/Canvas/FlightHelp", "gear": CONTROLS + "/Aircraft/Climb"}],
        "children": [
            part("Fuselage", (0, 0.5, 0), (0.9, 0.8, 3.2), "mat/jetski"),
            part("Cockpit", (0, 0.95, 0.6), (0.7, 0.5, 1.1), glass, "sphere"),
            part("Wings", (0, 0.45, 0.1), (5.2, 0.12, 1.1), white),
            part("Tail", (0, 1.15, -1.4), (0.12, 0.9, 0.6), white),
            part("Tailplane", (0, 0.7, -1.45), (1.8, 0.1, 0.5), white),
            part("Propeller", (0, 0.5, 1.65), (1.4, 0.12, 0.05), {"color": "#263238"}),
            joint("gear", (0, 0.1, 0.3), [part("Wheels", (0, -0.05, 0), (1.2, 0.2, 0.2), {"color": "#263238"})]),
            {"name": "Collider", "active": False,
             "components": [{"type": "SphereCollider", "center": [0, 0.5, 0], "radius": 2.5, "isTrigger": True}]}]
        + [gameplay_rescue.seated_figure(f"BoatRider{i}", (0.3 * (i % 2 * 2 - 1), 0.7, -0.5 - 0.25 * (i // 2)))
           for i in range(1, MAX_CIVILIANS + 1)]}


def robot():
    metal, dark, visor = "mat/robot", {"color": "#263238"}, {"color": "#45f0ff"}
    return {"name": "Robot", "tag": "Player", "active": False, "components": [
        {"type": "RigidBody", "mass": 2, "freezeRotationX": True, "freezeRotationY": True, "freezeRotationZ": True},
        {"type": "CapsuleCollider", "center": [0, 1, 0], "radius": 0.45, "height": 2},
        {"type": "Animator", "graph": "anim/robot", "applyRootMotion": True, "bindJoints": True},
        # The ground ray starts 1 unit up; a little more than that finds ground at the feet.
        {"type": "TPSController", "turnSpeed": 6, "groundCheckDistance": 1.2}],
        "children": [
            joint("body", (0, 1.0, 0), [
                part("Torso", (0, 0.45, 0), (0.9, 0.8, 0.5), metal),
                part("Chest", (0, 0.55, 0.26), (0.5, 0.3, 0.05), {"color": "#ffb000"}),
                joint("head", (0, 0.9, 0), [part("Head", (0, 0.22, 0), (0.5, 0.42, 0.45), metal),
                                            part("Visor", (0, 0.25, 0.23), (0.4, 0.12, 0.03), visor)]),
                joint("leftArm", (-0.6, 0.8, 0), [part("Arm", (0, -0.35, 0), (0.22, 0.75, 0.22), metal)]),
                joint("rightArm", (0.6, 0.8, 0), [part("Arm", (0, -0.35, 0), (0.22, 0.75, 0.22), metal),
                                                  part("Gun", (0, -0.7, 0.25), (0.15, 0.15, 0.6), dark)])]),
            joint("leftLeg", (-0.22, 1.0, 0), [part("Leg", (0, -0.5, 0), (0.3, 1.0, 0.32), dark)]),
            joint("rightLeg", (0.22, 1.0, 0), [part("Leg", (0, -0.5, 0), (0.3, 1.0, 0.32), dark)]),
            gameplay_enemies.player_weapon(hit_marker="/Canvas/HUD/Crosshair/HitMarker")]}


def transformer():
    # Played between jet ski and robot: the hull stands up as the torso, legs unfold,
    # arms swing out and the head turns round.
    return {"name": "Transformer", "active": False,
            "components": [{"type": "Animator", "graph": "anim/transformer", "bindJoints": True}, {"type": "JetSkiKillable"}],
            "children": [
                joint("shell", (0, 0.9, 0), [part("Hull", (0, 0, 0.5), (1.0, 0.5, 1.6), "mat/jetski")]),
                joint("legs", (0, 0.9, 0), [part("LeftLeg", (-0.25, -0.45, 0), (0.3, 0.9, 0.3), {"color": "#263238"}),
                                            part("RightLeg", (0.25, -0.45, 0), (0.3, 0.9, 0.3), {"color": "#263238"})]),
                joint("arms", (0, 1.6, 0), [part("Arms", (0, 0, 0), (1.6, 0.2, 0.2), "mat/robot")]),
                joint("head", (0, 1.9, 0), [part("Head", (0, 0.2, 0), (0.45, 0.4, 0.4), "mat/robot")])]}


def player():
    hub = {"type": "Character", "controllers": [JETSKI, AIRCRAFT, ROBOT],
           "UITypes": [CONTROLS + "/JetSki", CONTROLS + "/Aircraft", CONTROLS + "/Robot"],
           "DemoTransformation": HUB + "/Transformer", "bikeAimator": HUB + "/Transformer",
           "crossHiar": "/Canvas/HUD/Crosshair", "map": "/Canvas/HUD/Minimap/Map",
           "healthSlider": "/Canvas/HUD/Health/Bar", "enemyHealthSlider": "/Canvas/HUD/EnemyHealth",
           "airjet": AIRCRAFT, "myHealth": HUB,
           "airCamera": "/Cameras/AirCam", "RobotCam": "/Cameras/RobotCam", "JetSkiCam": "/Cameras/JetSkiCam",
           "minimap": "/Canvas/HUD/Radar/View", "formNotice": "/Canvas/HUD/FormNotice"}
    # The hub stays at the world origin: the forms are placed in world coordinates.
    return {"name": "Player", "components": [hub, {"type": "Health", "startingHealth": 100}],
            "children": [jetski(), aircraft(), robot(), transformer(), gameplay_tutorial.hub_bike()]}


# The layers whose colliders the forms' cameras stop in front of: the static scenery
# (city blocks, the old town's ground and edges, the landmarks), all on "Default".
CAMERA_SIGHT = ("Default",)
# How far right of the robot its camera's pivot stands (negative: to its left). Over the
# left shoulder the robot stands right of the crosshair, in the gap between the stick and
# the fire button where no thumb covers it, and clear of a target 5 m or more ahead.
ROBOT_CAM_SHOULDER = -1.3


def cameras():
    def cam(name, target, distance, height, angle, active, shoulder=0):
        follow = {"type": "FollowCamera", "target": target, "distance": distance, "height": height, "Angle": angle,
                  "smooth": 0.3, "lineOfSightMask": list(CAMERA_SIGHT), "wallMargin": 0.6}
        if shoulder:
            follow["shoulder"] = shoulder
        o = {"name": name, "tag": "MainCamera", "position": [0, 10, -20], "components": [
            {"type": "Camera", "fieldOfView": 60, "far": 600, "clearColor": SKY}, follow]}
        if not active:
            o["active"] = False
        return o
    # Each is tagged MainCamera; only the live form's camera is ever on.
    return {"name": "Cameras", "children": [
        cam("JetSkiCam", JETSKI, 9, 2.5, 14, True),
        cam("AirCam", AIRCRAFT, 13, 3, 10, False),
        # Over the robot's shoulder, high and looking down little: the robot stands low
        # and beside the crosshair, and what it fights stays in view past it.
        cam("RobotCam", ROBOT, 5.5, 3.2, 12, False, shoulder=ROBOT_CAM_SHOULDER),
        # The rescue cut-scenes' shots: placed and switched on by the rescue controller.
        {"name": "Cut", "tag": "MainCamera", "active": False,
         "components": [{"type": "Camera", "fieldOfView": 55, "far": 600, "clearColor": SKY}]}]}


def opening_shots():
    # Level 1's opening: a 2-second sweep low over the flooded bay towards the harbour,
    # then 4.5 seconds gliding past the stranded family to the rescue camp behind them.
    def shot(name, start, to, look, seconds, active, look_end=None):
        glide = {"type": "CameraShot", "to": to, "lookAt": look, "seconds": seconds}
        if look_end:
            glide["lookAtEnd"] = look_end
        o = {"name": name, "tag": "MainCamera", "position": start, "components": [
            {"type": "Camera", "fieldOfView": 55, "far": 600, "clearColor": SKY}, glide]}
        if not active:
            o["active"] = False
        return o
    return [shot("Shot1", [30, 30, -100], [-5, 15, -52], [-20, 0, -20], 2.0, True),
            shot("Shot2", [-60, 7, -4], [-42, 12, -32], [-36, 0, -5], 4.5, False, [-19, 0, -19])]


def pad(name, r, axis, value, label):
    return {"name": name, "rect": r, "components": [{"type": "OnScreenAxis", "axis": axis, "value": value}],
            "children": [text("Label", label, rect(stretch=True), 34, WHITE)]}


def lever(name, r, top, labels):
    # A vertical slider of whole steps; its labels sit beside it (a slider with children
    # draws no track of its own).
    lo, hi = labels
    x, y = r["pos"]
    return [{"name": name, "rect": r, "components": [{"type": "Slider", "minValue": 0, "maxValue": top, "wholeNumbers": True,
                                                      "value": 1, "direction": "bottomToTop"}]},
            text(name + "Top", hi, rect((x, y + r["size"][1] / 2 + 20), (120, 30), r["anchorMin"]), 22),
            text(name + "Bottom", lo, rect((x, y - r["size"][1] / 2 - 20), (120, 30), r["anchorMin"]), 22)]


def form_button(name, label, r, calls):
    return button(name, label, r, calls, "#ffffffdd")


def controls():
    to = lambda method, arg=None: [call(HUB, "Character." + method, arg)]
    bl, br = (0, 0), (1, 0)
    jetski_panel = {"name": "JetSki", "rect": rect(stretch=True), "children": [
        pad("Left", rect((330, 100), (150, 150), bl), "Left", 1, "<"),
        pad("Right", rect((500, 100), (150, 150), bl), "Right", 1, ">"),
        {"name": "Throttle", "rect": rect((-130, 120), (170, 170), br), "children": [
            pad("Pedal", rect(stretch=True), "Forward", 1, "GO")]},
        {"name": "ThrottleSlider", "active": False, "rect": rect((-130, 150), (80, 240), br), "children": [
            {"name": "Slider", "rect": rect(stretch=True),
             "components": [{"type": "Slider", "direction": "bottomToTop"}]}]},
    ] + lever("Gear", rect((-290, 140), (70, 170), br), 1, ("R", "F")) + [
        form_button("Fly", "Fly", rect((-130, 300), (160, 64), br), to("ChangeControllerVehicle", 1)),
        form_button("Robot", "Robot", rect((-300, 300), (160, 64), br), to("ChangeToTransfomer"))]}
    aircraft_panel = {"name": "Aircraft", "active": False, "rect": rect(stretch=True), "children": [
        pad("Left", rect((330, 100), (150, 150), bl), "Horizontal", -1, "<"),
        pad("Right", rect((500, 100), (150, 150), bl), "Horizontal", 1, ">"),
        # Thrust for flying straight; steering pushes as well.
        pad("Thrust", rect((-300, 100), (140, 140), br), "Forward", 1, "GO"),
    ] + lever("Climb", rect((-130, 150), (80, 220), br), 2, ("dive", "climb")) + [
        form_button("Robot", "Robot", rect((-300, 300), (160, 64), br), to("ChangeControllerVehicle", 2)),
        dict(form_button("ChangeToJetski", "Jet ski", rect((-300, 210), (160, 64), br), to("ChangeControllerVehicle", 0)),
             active=False)]}
    robot_panel = {"name": "Robot", "active": False, "rect": rect(stretch=True), "children": [
        {"name": "Stick", "rect": rect((400, 140), (220, 220), bl), "components": [{"type": "OnScreenStick", "radius": 90}]},
        {"name": "Fire", "rect": rect((-140, 130), (170, 170), br), "components": [{"type": "OnScreenButton", "button": "Jump"}],
         "children": [text("Label", "FIRE", rect(stretch=True), 30, WHITE)]},
        form_button("Fly", "Fly", rect((-130, 300), (160, 64), br), to("ChangeControllerVehicle", 1)),
        form_button("JetSki", "Jet ski", rect((-300, 300), (160, 64), br), to("ChangeToTransfomer"))]}
    # The group lets the rescue cut-scenes hide every panel at once.
    return {"name": "Controls", "rect": rect(stretch=True), "components": [{"type": "CanvasGroup"}],
            "children": [jetski_panel, aircraft_panel, robot_panel]}


def crosshair():
    red = "#ff3b30"
    bar = lambda name, pos, size: {"name": name, "rect": rect(pos, size), "components": [{"type": "Image", "color": red, "raycastTarget": False}]}
    mark = lambda name, pos: {"name": name, "rect": rect(pos, (9, 9)), "components": [{"type": "Image", "color": WHITE, "raycastTarget": False}]}
    return {"name": "Crosshair", "active": False, "rect": rect((640, 480), (64, 64), (0, 0)), "children": [
        bar("Up", (0, 20), (6, 22)), bar("Down", (0, -20), (6, 22)),
        bar("Left", (-20, 0), (22, 6)), bar("Right", (20, 0), (22, 6)), bar("Dot", (0, 0), (6, 6)),
        # Lit for a moment by a shot that hurts.
        {"name": "HitMarker", "active": False, "rect": rect(stretch=True), "children": [
            mark("UpLeft", (-15, 15)), mark("UpRight", (15, 15)), mark("DownLeft", (-15, -15)), mark("DownRight", (15, -15))]}]}


def gauge(name, r, color):
    # A bar that reads as a gauge: a dark track and a fill up to the value, no handle,
    # and it takes no touches.
    return {"name": name, "rect": r, "components": [
        {"type": "Slider", "minValue": 0, "maxValue": 100, "value": 100, "interactable": False, "fillRect": "./Fill"}],
        "children": [
            {"name": "Track", "rect": rect(stretch=True), "components": [{"type": "Image", "color": "#0b1e2dcc", "raycastTarget": False}]},
            {"name": "Fill", "rect": rect(stretch=True), "components": [{"type": "Image", "color": color, "raycastTarget": False}]}]}


def hit_flash():
    # Red glows along the screen's edges, lit on the side a shot on the player came from.
    def edge(name, anchor_min, anchor_max, pivot, size):
        return {"name": name, "active": False,
                "rect": {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max), "pivot": list(pivot), "pos": [0, 0], "size": list(size)},
                "components": [{"type": "Image", "color": "#ff1e1eb3", "raycastTarget": False}]}
    here = "/Canvas/HUD/HitFlash"
    return {"name": "HitFlash", "rect": rect(stretch=True), "components": [
        {"type": "HitFlash", "left": here + "/Left", "right": here + "/Right", "top": here + "/Top", "bottom": here + "/Bottom",
         "flashSeconds": 0.5, "peakAlpha": 0.7}], "children": [
        edge("Left", (0, 0), (0, 1), (0, 0.5), (70, 0)), edge("Right", (1, 0), (1, 1), (1, 0.5), (70, 0)),
        edge("Top", (0, 1), (1, 1), (0.5, 1), (0, 60)), edge("Bottom", (0, 0), (1, 0), (0.5, 0), (0, 60))]}


def player_hud():
    return [
        hit_flash(),
        controls(),
        {"name": "Health", "rect": rect((230, -125), (300, 30), (0, 1)), "children": [
            text("Label", "HP", rect((-180, 0), (50, 30)), 24, ACCENT),
            gauge("Bar", rect(stretch=True), "#3cc85a")]},
        dict(gauge("EnemyHealth", rect((0, -115), (320, 22), (0.5, 1)), "#e84a3c"), active=False),
        {"name": "Radar", "rect": rect((-230, -175), (140, 140), (1, 1)), "components": [{"type": "Image", "color": "#0b1e2d99"}],
         "children": [{"name": "View", "rect": rect(stretch=True), "components": [
             {"type": "MinimapView", "target": JETSKI, "size": 140, "range": 40}]}]},
        crosshair(),
        form_notice(),
    ]


def form_notice():
    # Shown for a moment when the robot on land asks for the jet ski.
    return {"name": "FormNotice", "active": False, "rect": rect((0, -190), (560, 56), (0.5, 1)),
            "components": [{"type": "Image", "color": PANEL}],
            "children": [text("Text", "The jet ski needs water: walk into the bay", rect(stretch=True), 26, ACCENT)]}


def demo_label():
    # Shown over the level while the main menu's attract mode lets the built-in player play.
    return dict(text("Demo", "Demo", rect((0, -140), (420, 90), (0.5, 1)), 72, ACCENT), active=False)


def flight_help():
    # A strip under the banner, out of the way of the view ahead; it closes itself after a
    # few seconds, or at its button.
    return {"name": "FlightHelp", "active": False, "rect": rect((0, -125), (530, 64), (0.5, 1)),
            "components": [{"type": "Image", "color": PANEL}], "children": [
                text("Text", "GO or W flies, < > or A/D steer, the lever or R/F climb and dive. "
                             "Low over the water, Jet ski lands.", rect((-35, 0), (440, 60)), 17),
                button("Close", "OK", rect((225, 0), (70, 46)), [call("/Canvas/FlightHelp", "GameObject.SetActive", False)])]}


def main():
    levels, spawns, contents = [], [], []
    for n, (kind, objective, seconds, instruction, steps, *extra) in enumerate(LEVELS, start=1):
        contents.append(level_content(n, kind, objective, *extra))
        if kind == "combat":
            spawn, heading = gameplay_enemies.COMBAT_SPAWN, (0, 0, 0)
        else:
            spawn, heading = spawn_at(n)
        spawns.append({"name": f"L{n}", "position": list(spawn), "rotation": list(heading)})
        levels.append({"LevelObject": f"/Levels/L{n}", "SpawnPoint": f"/Spawns/L{n}", "Objective": objective,
                       "isTimeBased": seconds is not None, "LevelTime": float(seconds or 0), "Instruction": instruction,
                       "objectiveDescription": steps, "isRescueLevel": kind in ("rescue", "mixed")})
    skins = ["tex/skin_blue", "tex/skin_yellow", "tex/skin_green"]
    manager = {
        "type": "LevelManager", "StartLevel": 1, "PlayerMain": JETSKI, "tutorialSpawn": "/Spawns/Tutorial",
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
        "victim": ["tex/icon_civilian", "tex/icon_robot"],  # tools/make_hud_icons.py draws them
        "victimImage": "/Canvas/HUD/Counter/Icon", "cutscene": "/Cutscene",
    }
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
                 {"name": "Transform", "components": [{"type": "AudioSource", "clip": "sfx/transforming"}]},
                 {"name": "Marker", "components": [{"type": "AudioSource", "clip": "sfx/marker"}]},
                 {"name": "Thanks", "components": [{"type": "AudioSource", "clip": "sfx/thank_you"}]},
                 {"name": "Ambiance", "components": [{"type": "AudioSource", "clip": "music/ambience", "loop": True}]}]}
    cutscene = {"name": "Cutscene", "active": False,
                "components": [{"type": "CutsceneHandler", "canvas": ["/Canvas/HUD"], "cutscene": "./Shot1", "cutscene1": "./Shot2"}],
                "children": opening_shots()}
    scene = {
        "format": "bayguard-scene/1",
        "name": "GamePlay",
        # Rays and boxes pass through triggers: the robot's ground test and the cameras'
        # line of sight look at solid things only.
        "physics": {"queriesHitTriggers": False},
        "objects": world() + [
            # Before the level controller, which switches it off when it wakes.
            gameplay_tutorial.tutorial(HUB, CONTROLS + "/JetSki/Gear", ROBOT),
            {"name": "Level", "tag": "GameController", "components": [manager]},
            gameplay_tutorial.starter(),
            player(),
            cameras(),
            {"name": "Spawns", "children": spawns + [gameplay_tutorial.spawn()]},
            {"name": "Levels", "children": contents},
            audio,
            cutscene,
            canvas(),
        ],
    }
    settings_panel.add_to_level(scene)
    level_panels.place_mission_start(scene)
    level_panels.fit_hud(scene)
    gameplay_art.dress(scene)
    mark_keys(scene)
    return scene


def write(out):
    """Writes the level scene to `out` (the game's own file unless told otherwise)."""
    out = pathlib.Path(out)
    out.write_text(json.dumps(main(), indent=1) + "\n")
    print(f"wrote {out}")


if __name__ == "__main__":
    import argparse
    args = argparse.ArgumentParser(description="Writes the level scene file.")
    args.add_argument("--out", default=str(OUT), help="the scene file to write (default: %(default)s)")
    write(args.parse_args().out)

#!/usr/bin/env python3
"""Scene JSON of level 1's tutorial, for the level generator to place.

tutorial() gives the tutorial's own object: the controller, the message sequencer and
the player actions that move it on, the three spots (rings on the water in the quiet
east of the bay), the two tutorial robots on the shore behind them, and the tutorial's
canvas with its panels, the markers that point at the controls they teach, and the
message bar. starter() gives the object that opens level 1 with the tutorial when it is
due. hub_bike() gives the parked motorbike below the player hub, on which the tutorial
pulls the hand brake while a new panel comes up.

Run directly, it prints the tutorial object, so the shape can be checked by eye.
"""
import json
import math

import gameplay_enemies

ROOT = "/Tutorial"
CANVAS = ROOT + "/Canvas"
MESSAGES = ROOT + "/Messages"
SPAWN = (120, 0, -110)  # facing north, up the empty east side of the bay
SPOTS = [(120, 0, -82), (138, 0, -58), (127, 0, 28)]
ROBOTS = [(121, 0, 62), (130, 0, 68)]

WHITE, DARK, ACCENT, PANEL, SOFT = "#ffffff", "#1d2b3a", "#ffb000", "#14324cee", "#d5e3ee"


# ---- small helpers, in the level generator's notation --------------------------------

def _rect(pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), stretch=False):
    if stretch:
        return {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "pos": [0, 0], "size": [0, 0]}
    return {"anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": [0.5, 0.5], "pos": list(pos), "size": list(size)}


def _text(name, value, r, size=24, color=WHITE, align="center", active=True):
    o = {"name": name, "rect": r, "components": [{"type": "Text", "text": value, "fontSize": size, "color": color,
                                                  "align": align, "raycastTarget": False}]}
    if not active:
        o["active"] = False
    return o


def _image(name, r, color, children=()):
    return {"name": name, "rect": r, "components": [{"type": "Image", "color": color, "raycastTarget": False}],
            "children": list(children)}


def _call(target, method, arg=None):
    c = {"target": target, "call": method}
    if arg is not None:
        c["arg"] = arg
    return c


def _button(name, label, r, calls, color, extra=()):
    return {"name": name, "rect": r, "components": [{"type": "Image", "color": color}, {"type": "Button", "onClick": calls}]
            + list(extra), "children": [_text("Label", label, _rect(stretch=True), 22, DARK)]}


# ---- markers: amber frames around the controls a panel teaches -----------------------

def _frame(name, pos, size, anchor, label=None, inner=(), tag_at=None):
    w, h = size
    bar = lambda n, p, s: _image(n, _rect(p, s), ACCENT)
    children = [bar("Top", (0, h / 2), (w + 8, 6)), bar("Bottom", (0, -h / 2), (w + 8, 6)),
                bar("Left", (-w / 2, 0), (6, h + 8)), bar("Right", (w / 2, 0), (6, h + 8))] + list(inner)
    if label:
        children.append(_image("Tag", _rect(tag_at or (0, h / 2 + 22), (max(120, 13 * len(label)), 32)), ACCENT,
                               [_text("Text", label, _rect(stretch=True), 20, DARK)]))
    return {"name": name, "rect": _rect(pos, size, anchor), "children": children}


# The HUD's places (level generator: controls(), hud(), crosshair()), same canvas size.
BL, BR, TL = (0, 0), (1, 0), (0, 1)
MARKERS = {
    "Steer": lambda: _frame("Steer", (415, 100), (340, 170), BL, "steer"),
    "Speed": lambda: _frame("Speed", (-210, 135), (330, 250), BR, "speed", tag_at=(-230, 40)),
    "accelarateIcon": lambda: _frame("Accelerate", (-130, 120), (180, 180), BR, "GO  /  W"),
    "reverseIcon": lambda: _frame("Reverse", (-290, 140), (110, 250), BR, "lever: R", tag_at=(-125, 0)),
    "minimapIcon": lambda: _frame("Minimap", (120, 120), (230, 230), BL, "map"),
    "timerIcon": lambda: _frame("Timer", (130, -50), (210, 80), TL, None,
                                [_image("Clock", _rect((0, 0), (200, 70)), "#14324ccc",
                                        [_text("Text", "01:30", _rect(stretch=True), 40)]),
                                 _image("Tag", _rect((0, -62), (200, 32)), ACCENT,
                                        [_text("Text", "time left", _rect(stretch=True), 20, DARK)])]),
    "leftRightIcon": lambda: _frame("LeftRight", (415, 100), (340, 170), BL, "<  A     D  >"),
    "shootIcon": lambda: _frame("Shoot", (-140, 130), (180, 180), BR, "robot: FIRE  /  Space"),
    "recticleIcon": lambda: _frame("Reticle", (640, 480), (70, 70), BL, "reticle", tag_at=(0, -57)),
    "robotIcon": lambda: _frame("Robot", (-300, 300), (170, 74), BR, "Robot  /  T"),
    "flyingIcon": lambda: _frame("Fly", (-130, 300), (170, 74), BR, "Fly  /  Q"),
}

# ---- the panels, in the order they are shown -------------------------------------------
# (title, text, markers, index asked for on OK (-1: none), spot switched on with OK: the
# ring is out on the water while the panel that sends the player to it is up)
PANELS = [
    ("Your jet ski",
     "Your robot rides the bay as a jet ski. Steer with the pads on the left, set the speed on the right: "
     "touch or click them, or use the keyboard.", ["Steer", "Speed"], 1, None),
    ("Throttle and reverse",
     "Hold GO (or W, Up) to speed up; let go to slow down. To back up, drag the lever to R and hold GO.",
     ["accelarateIcon", "reverseIcon"], 2, None),
    ("Map and timer",
     "The map shows you, the rings and the people to rescue. Missions against the clock show the time left "
     "at the top.", ["minimapIcon", "timerIcon"], 3, 1),
    ("The first ring",
     "Ride straight ahead into the amber ring on the water.", [], -1, None),
    ("Turning",
     "Hold < or > (A / D, or the arrow keys) to turn. Turning is quicker at speed.", ["leftRightIcon"], 5, 2),
    ("The second ring",
     "The next ring lies ahead to your right. Turn towards it and ride through it.", [], -1, None),
    ("Aim and shoot",
     "Your gun aims by itself at the nearest enemy in view: the red reticle locks onto it. "
     "Hold FIRE (or Space) to shoot.", ["shootIcon", "recticleIcon"], 7, 3),
    ("Robot form",
     "Ride through the last ring and on up the shore: on land your jet ski becomes the robot. "
     "Robot (T) changes form too, and Fly (Q) takes to the air.", ["robotIcon", "flyingIcon"], -1, None),
    ("An enemy robot!",
     "Walk towards it with the stick (or W A S D) and hold FIRE (or Space) until it falls.", [], -1, None),
    ("One more",
     "A second robot has come out. Destroy it too.", [], -1, None),
    ("Well done!",
     "You know the controls. Your first mission starts in a moment.", [], -1, None),
]

# The message bar's hints, each waiting for the action that proves it was learnt.
MESSAGES_TEXT = ["Hold GO (or W) to ride", "Turn with < or > (A / D)",
                 "Become the robot: ride up the shore", "Hold FIRE (or Space) to shoot"]
STEPS = [("onThrottle", 1), ("onTurn", 2), ("onRobot", 3), ("onShoot", 4)]


def _panel(i, title, body, markers, next_index, spot):
    here = f"{CANVAS}/Panel{i}"
    close = [_call(here, "CloseTutorialInstruction.OnClick_Close")]
    if spot:
        close.append(_call(f"{ROOT}/Spots/Spot{spot}", "GameObject.SetActive", True))
    # Up at the top, so the controls, the reticle and the way ahead stay in view.
    card = _image("Card", _rect((20, -118), (560, 176), (0.5, 1)), PANEL, [
        _text("Step", f"{i + 1} / {len(PANELS)}", _rect((-230, 66), (80, 30)), 18, SOFT),
        _text("Title", title, _rect((0, 62), (400, 40)), 30, ACCENT),
        _text("Text", body, _rect((0, 6), (520, 72)), 21),
        # Tab shows the focus on OK, the next Tab moves it to Skip: OK first in the tab order.
        _button("OK", "OK  (Return)", _rect((160, -58), (180, 44)), close, ACCENT),
        _button("Skip", "Skip tutorial", _rect((-150, -58), (200, 44)), [_call(ROOT, "TutorialManager.SkipTutorial")], SOFT),
    ])
    card["children"][-2]["components"][1]["focusFirst"] = True
    return {"name": f"Panel{i}", "active": False, "rect": _rect(stretch=True), "components": [
        {"type": "CloseTutorialInstruction", "nextInstructionIndex": next_index, "closeButton": f"{here}/Card/OK"}],
            "children": [card] + [MARKERS[m]() for m in markers]}


def _message_bar():
    # Between the steering pads and the speed controls, clear of both.
    return _image("MsgPanel", _rect((115, 30), (300, 44), (0.5, 0)), PANEL,
                  [_text(f"Msg{i}", m, _rect(stretch=True), 17, WHITE, active=False) for i, m in enumerate(MESSAGES_TEXT)])


def _canvas():
    panels = [_panel(i, *p) for i, p in enumerate(PANELS)]
    bar = _message_bar()
    bar["active"] = False
    # Drawn over the level's canvas, so it steps aside while one of the level's own panels is up.
    covers = [f"/Canvas/{p}" for p in ("Pause", "Settings/Panel", "LevelComplete", "FinalComplete", "LevelFailed",
                                       "FlightHelp", "Loading")]
    return {"name": "Canvas", "layer": "UI", "components": [{"type": "Canvas", "referenceSize": [1280, 720], "sortingOrder": 1},
                                                            {"type": "CanvasGroup"}, {"type": "HiddenBehind", "panels": covers}],
            "children": panels + [bar]}


# ---- the world: rings on the water and the robots on the shore -------------------------

def _ring(n, pos):
    r, pieces = 5, 18
    parts = []
    for k in range(pieces):
        a = 2 * math.pi * k / pieces
        parts.append({"name": f"Piece{k}", "position": [round(r * math.sin(a), 3), 0.15, round(r * math.cos(a), 3)],
                      "rotation": [0, round(math.degrees(a), 2), 0], "scale": [1.9, 0.3, 0.45],
                      "components": [{"type": "MeshRenderer", "mesh": "box", "material": {"color": ACCENT}}]})
    pole = {"name": "Pole", "position": [0, 3, 0], "scale": [0.25, 3, 0.25],
            "components": [{"type": "MeshRenderer", "mesh": "cylinder", "material": {"color": WHITE}}]}
    flag = {"name": "Flag", "position": [0.7, 5.4, 0], "scale": [1.2, 0.8, 0.08],
            "components": [{"type": "MeshRenderer", "mesh": "box", "material": {"color": ACCENT}}]}
    handler = [_call(f"{CANVAS}/Panel{2 * n + 1}", "GameObject.SetActive", False),
               _call(ROOT, f"TutorialManager.OnEnter_Spot{n}")]
    return {"name": f"Spot{n}", "active": False, "position": list(pos), "components": [
        {"type": "BoxCollider", "center": [0, 1.5, 0], "size": [10, 4, 10], "isTrigger": True},
        {"type": "TutorialSportTriggers", "onPlayerEnter": handler},
        {"type": "MinimapIcon", "color": ACCENT, "size": 16}], "children": parts + [pole, flag]}


def _robot(n, pos, on_death):
    # A gentle sparring partner: two shots bring it down, and its own shots barely hurt.
    route = f"{ROOT}/Robots/Route{n}"
    r = gameplay_enemies.enemy(f"Robot{n}", pos, [f"{route}/A", f"{route}/B"], chase=14, lose=30, attack=7,
                               health=50, damage=0.5, fire_rate=1.5, non_level=True, rotation=(0, 180, 0))
    r["active"] = False
    r["components"].append({"type": "DeathEvent", "onDeath": on_death})
    x, y, z = pos
    return [r, {"name": f"Route{n}", "children": [{"name": "A", "position": [x - 4, y, z]}, {"name": "B", "position": [x + 4, y, z]}]}]


def _robots():
    first = [_call(f"{CANVAS}/Panel8", "GameObject.SetActive", False), _call(ROOT, "TutorialManager.OnDestroy_Robot1"),
             # So that the second robot is aimed at as the first was.
             _call("/Player", "Character.UpdateEnemiesAndMap")]
    second = [_call(f"{CANVAS}/Panel9", "GameObject.SetActive", False),
              _call(ROOT, "TutorialManager.NextInstruction", len(PANELS) - 1)]
    return {"name": "Robots", "children": _robot(1, ROBOTS[0], first) + _robot(2, ROBOTS[1], second)}


# ---- the pieces the level generator places ------------------------------------------------

def tutorial(hub="/Player", jetski_gear="/Canvas/HUD/Controls/JetSki/Gear", robot="/Player/Robot"):
    """The tutorial's object. It must come before the level controller's object in the
    scene, so that the controller finds it (and switches it off) when it wakes."""
    icons = {name: f"{CANVAS}/Panel{i}/{MARKERS[name]()['name']}"
             for i, p in enumerate(PANELS) for name in p[2] if name.endswith("Icon")}
    manager = {"type": "TutorialManager", "player": hub, "levelTutorialScript": MESSAGES,
               "instructions": [f"{CANVAS}/Panel{i}" for i in range(len(PANELS))],
               "robot1": f"{ROOT}/Robots/Robot1", "robot2": f"{ROOT}/Robots/Robot2", **icons}
    messages = {"name": "Messages", "active": False, "components": [
        {"type": "GameTutorial", "MsgPanel": f"{CANVAS}/MsgPanel",
         "Instruction": [f"{CANVAS}/MsgPanel/Msg{i}" for i in range(len(MESSAGES_TEXT))]}]}
    actions = {"name": "Actions", "components": [dict(
        {"type": "PlayerActions", "gear": jetski_gear, "robot": robot},
        **{event: [_call(MESSAGES, "GameTutorial.ShowInstruction", step)] for event, step in STEPS})]}
    spots = {"name": "Spots", "children": [_ring(n, p) for n, p in enumerate(SPOTS, 1)]}
    return {"name": "Tutorial", "components": [manager], "children": [messages, actions, spots, _robots(), _canvas()]}


def starter(cutscene="/Cutscene"):
    return {"name": "TutorialStart", "components": [{"type": "TutorialStarter", "tutorial": ROOT, "cutscene": cutscene}]}


def spawn():
    return {"name": "Tutorial", "position": list(SPAWN), "rotation": [0, 0, 0]}


def hub_bike():
    """A motorbike parked below the hub, switched off: no form rides it, but the tutorial
    brakes it with every panel, as it would a bike the player rode."""
    wheel = lambda name, z: {"name": name, "position": [0, 0.35, z], "components": [{"type": "WheelCollider", "radius": 0.35}]}
    return {"name": "Bike", "active": False, "position": [0, 0, 0], "components": [
        {"type": "RigidBody", "mass": 180},
        {"type": "BoxCollider", "center": [0, 0.7, 0], "size": [0.5, 0.8, 1.8]},
        {"type": "Motorbike", "frontWheel": "./Front", "rearWheel": "./Rear", "useInput": False}],
        "children": [wheel("Front", 0.75), wheel("Rear", -0.75)]}


if __name__ == "__main__":
    print(json.dumps(tutorial(), indent=1))

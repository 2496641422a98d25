"""The settings panel both the main menu and the level scene carry, and the buttons that
open it: "Settings" in the main menu's top-right corner (beside Exit) and on the level's
pause panel. The panel's component stores and applies every change at once.
"""

WHITE, DARK, PANEL, DIM, ACCENT, SOFT, INK = "#ffffff", "#1d2b3a", "#14324cf2", "#0b1e2dcc", "#ffb000", "#dfe9f2", "#0b1e2d"
ROOT = "/Canvas/Settings"


def _rect(pos, size, anchor=(0.5, 0.5)):
    return {"anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": [0.5, 0.5], "pos": list(pos), "size": list(size)}


def _fill():
    return {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "pos": [0, 0], "size": [0, 0]}


def _text(name, value, r, size=28, color=WHITE, align="center"):
    return {"name": name, "rect": r, "components": [{"type": "Text", "text": value, "fontSize": size, "color": color, "align": align}]}


def _button(name, label, r, calls, color=ACCENT, size=30):
    return {"name": name, "rect": r, "components": [{"type": "Image", "color": color}, {"type": "Button", "onClick": calls}],
            "children": [_text("Label", label, _fill(), size, DARK)]}


def _call(method, arg=None):
    c = {"target": ROOT, "call": f"SettingsPanel.{method}"}
    if arg is not None:
        c["arg"] = arg
    return c


def _slider_row(name, label, y, method):
    return {"name": name, "rect": _rect((0, y), (680, 60)), "components": [], "children": [
        _text("Label", label, _rect((-200, 0), (260, 50)), 30, WHITE, "left"),
        {"name": "Slider", "rect": _rect((140, 0), (360, 36)), "components": [
            {"type": "Image", "color": "#2c4a66"},
            {"type": "Slider", "minValue": 0, "maxValue": 100, "wholeNumbers": True, "value": 100,
             "fillRect": "./Fill", "onValueChanged": [_call(method)]}],
         "children": [{"name": "Fill", "rect": _fill(), "components": [{"type": "Image", "color": ACCENT, "raycastTarget": False}]}]}]}


def _switch_row(name, label, y, method, active=True):
    row = {"name": name, "rect": _rect((0, y), (680, 60)), "components": [], "children": [
        _text("Label", label, _rect((-200, 0), (260, 50)), 30, WHITE, "left"),
        _button("Switch", "", _rect((140, 0), (200, 56)), [_call(method)], SOFT)]}
    row["children"][1]["children"] = [_text("Label", "On", _fill(), 30, DARK)]
    if not active:
        row["active"] = False
    return row


def panel():
    """The /Canvas/Settings object: its component, and the panel it opens."""
    box = {"name": "Box", "rect": _rect((0, 0), (760, 620)), "components": [{"type": "Image", "color": PANEL}], "children": [
        _text("Title", "Settings", _rect((0, 250), (700, 70)), 44),
        _slider_row("Music", "Music", 165, "SetMusic"),
        _slider_row("Effects", "Effects", 90, "SetEffects"),
        _switch_row("Quality", "Graphics", 15, "ToggleQuality"),
        _text("QualityNote", "High: shadows and detailed water", _rect((0, -28), (680, 30)), 22, SOFT),
        _switch_row("FrameRate", "Frame rate", -75, "ToggleFrameRate"),
        # Last, so the desktop (no vibration) sees no gap in the list.
        _switch_row("Feedback", "Vibration", -150, "ToggleFeedback", active=False),
        _button("Close", "Close", _rect((0, -245), (260, 80)), [_call("Close")], ACCENT, 34)]}
    dimmer = {"name": "Panel", "active": False, "rect": _fill(), "components": [{"type": "Image", "color": DIM}], "children": [box]}
    base = f"{ROOT}/Panel/Box"
    component = {"type": "SettingsPanel", "panel": f"{ROOT}/Panel",
                 "musicSlider": f"{base}/Music/Slider", "effectsSlider": f"{base}/Effects/Slider",
                 "feedbackRow": f"{base}/Feedback", "feedbackText": f"{base}/Feedback/Switch/Label",
                 "qualityText": f"{base}/Quality/Switch/Label", "frameRateText": f"{base}/FrameRate/Switch/Label"}
    return {"name": "Settings", "rect": _fill(), "components": [component], "children": [dimmer]}


def _find(children, name):
    for c in children:
        if c["name"] == name:
            return c
    raise SystemExit(f"settings_panel: no {name}")


def add_to_menu(doc):
    canvas = _find(doc["objects"], "Canvas")
    # Top-right corner, to the left of Exit.
    # Beside Exit in drawing order too, so the menu's dialogs cover it as they cover Exit.
    at = canvas["children"].index(_find(canvas["children"], "Exit")) + 1
    canvas["children"].insert(at, _button("SettingsButton", "Settings", _rect((-285, -55), (190, 80), (1, 1)),
                                          [_call("Open")], SOFT, 30))
    canvas["children"].append(panel())
    return doc


def add_to_level(doc):
    canvas = _find(doc["objects"], "Canvas")
    pause = _find(canvas["children"], "Pause")
    pause["children"].append(_button("Settings", "Settings", _rect((0, -240), (220, 70)), [_call("Open")], SOFT, 30))
    canvas["children"].append(panel())
    return doc

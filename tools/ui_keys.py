"""Keyboard and controller marks on the scenes' buttons, kept apart from the layouts.

`focusFirst` is the button the focus lands on when its screen or panel comes up; `back`
is what Escape (or a controller's B) presses while it can be reached: the screen's way
back, a dialog's "not now", and in a level the pause button, then Resume.
"""

FOCUS_FIRST = {
    "Tap_to_play": ["/Canvas/Consent/Dialog/Panel/Yes", "/Canvas/TapToPlay"],
    "MainMenu": ["/Canvas/Buttons/Play", "/Canvas/ExitDialog/Panel/Stay", "/Canvas/DailyReward/Dialog/Panel/Claim",
                 "/Canvas/Rating/Dialog/RateUsBox/Stars/Star5", "/Canvas/Rating/Dialog/ThanksBox/Close",
                 "/Canvas/Settings/Panel/Box/Close"],
    "LevelSelect": ["/Canvas/Continue"],
    "VehicleSelection": ["/Canvas/Select"],
    "GamePlay": ["/Canvas/Instruction/Close", "/Canvas/Pause/Resume", "/Canvas/LevelComplete/Next",
                 "/Canvas/FinalComplete/Menu", "/Canvas/LevelFailed/Retry", "/Canvas/FlightHelp/Close",
                 "/Canvas/Settings/Panel/Box/Close"],
}
BACK = {
    "Tap_to_play": [],
    # The exit dialog stays the phone's Back key's alone; Escape closes the dialogs.
    "MainMenu": ["/Canvas/ExitDialog/Panel/Stay", "/Canvas/Rating/Dialog/RateUsBox/Later",
                 "/Canvas/Rating/Dialog/ThanksBox/Close", "/Canvas/Settings/Panel/Box/Close"],
    "LevelSelect": ["/Canvas/Back"],
    "VehicleSelection": ["/Canvas/Back"],
    "GamePlay": ["/Canvas/HUD/PauseButton", "/Canvas/Pause/Resume", "/Canvas/Instruction/Close",
                 "/Canvas/FlightHelp/Close", "/Canvas/Settings/Panel/Box/Close"],
}


def _objects(doc):
    def walk(o, path):
        p = f"{path}/{o['name']}"
        yield p, o
        for c in o.get("children", []):
            yield from walk(c, p)
    for top in doc["objects"]:
        yield from walk(top, "")


def mark_keys(doc):
    """Sets the marks on a scene document; a listed path that is not a button stops the build."""
    by_path = dict(_objects(doc))
    for key, table in (("focusFirst", FOCUS_FIRST), ("back", BACK)):
        for path in table.get(doc["name"], []):
            if path.startswith("/Canvas/Settings") and path not in by_path:
                continue  # screens without the settings panel
            buttons = [c for c in by_path.get(path, {}).get("components", []) if c.get("type") == "Button"]
            if not buttons:
                raise SystemExit(f"ui_keys: {doc['name']}: no button at {path}")
            buttons[0][key] = True
    return doc

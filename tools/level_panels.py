"""Where the level's own panels put their buttons so they fit every screen the game
meets: the Mission panel's Start button sits to the lower right, clear of the player's
vehicle (mid-screen, below the centre) and of the mission text; the objective banner is
narrow enough to pass between the clock and the counter on a 4:3 tablet.
"""


def _find(children, name):
    for c in children:
        if c["name"] == name:
            return c
    raise SystemExit(f"level_panels: no {name}")


def place_mission_start(doc):
    canvas = _find(doc["objects"], "Canvas")
    start = _find(_find(canvas["children"], "Instruction")["children"], "Close")
    start["rect"]["pos"] = [430, -150]
    return doc


def fit_hud(doc):
    canvas = _find(doc["objects"], "Canvas")
    banner = _find(_find(canvas["children"], "HUD")["children"], "Banner")
    banner["rect"]["size"] = [580, banner["rect"]["size"][1]]
    return doc

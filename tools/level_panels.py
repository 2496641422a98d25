"""Where the level's own panels put their buttons so they fit every screen the game
meets: the Mission panel's Start button sits to the lower right, clear of the player's
vehicle (mid-screen, below the centre) and of the mission text.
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

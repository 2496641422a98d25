#!/usr/bin/env python3
"""Dresses the front-end scenes in the game's art: the title logo, the coin icon, star
icons for the rating, a picture of each level's place, and the models (buildings of the
skyline, the jet skis on the vehicle stand). A pass over each finished scene, called
from tools/make_frontend.py; names, paths and bindings stay as they are.

The images are written by tools/make_textures.py, the models by tools/make_models.py.
"""

WHITE = "#ffffff"


def _walk(o):
    yield o
    for c in o.get("children", []):
        yield from _walk(c)


def _comp(o, kind):
    return next((c for c in o.get("components", []) if c.get("type") == kind), None)


def _sprite(o, name):
    img = _comp(o, "Image")
    if img is not None:
        img["sprite"] = name
        img["color"] = WHITE


def dress_ui(root):
    for o in _walk(root):
        kids = o.get("children", [])
        if o["name"] == "Icon" and any(c["name"] == "Mark" for c in kids):
            # The coin box's icon: the coin picture instead of a "C" on a square.
            _sprite(o, "ui/coin")
            o["children"] = [c for c in kids if c["name"] != "Mark"]
            if not o["children"]:
                del o["children"]
        text = _comp(o, "Text")
        if text is not None and text.get("text") == "<b>BAYGUARD</b>":
            if o["name"] == "Title":
                o["components"] = [{"type": "Image", "sprite": "ui/logo", "color": WHITE, "raycastTarget": False}]
                o["rect"]["size"] = [600, 150]
                o["rect"]["pos"] = [0, -92]
            else:  # its shadow: the logo draws its own outline
                o["active"] = False
        rate = _comp(o, "RateSystem")
        if rate is not None:
            rate["ClickedStar"], rate["UnclickedStar"] = "ui/star_on", "ui/star_off"
        if o["name"] == "Stars":
            for star in kids:
                _sprite(star, "ui/star_off")
                star["children"] = [c for c in star.get("children", []) if c["name"] != "Label"]
                if not star["children"]:
                    del star["children"]
        select = _comp(o, "LevelSelect")
        if select is not None:
            select["levels"] = [f"ui/levels/level{n}" for n in range(1, len(select["levels"]) + 1)]


def _district(i):
    return ["oldtown", "harbour", "market", "station"][i % 4]


def dress_backdrop(objects):
    for top in objects:
        if top["name"] == "City":
            for i, block in enumerate(top.get("children", [])):
                x, y, z = block["position"]
                h = max(4, min(24, int(round(block.get("scale", [1, 8, 1])[1]))))
                block["position"] = [x, 0, z]
                block.pop("scale", None)
                block["components"] = [{"type": "MeshRenderer", "mesh": f"models/buildings#{_district(i)}_{h}",
                                        "material": {"color": WHITE}}]
        for v in _walk(top):
            parts = {c["name"]: c for c in v.get("children", [])}
            if "Hull" not in parts or "Nose" not in parts:
                continue
            # A jet ski built of boxes: its hull's size tells the scale it was built at.
            skin = _comp(parts["Hull"], "MeshRenderer")["material"]
            s = parts["Hull"].get("scale", [1.3, 0.6, 2.8])[0] / 1.3
            if abs(s - 1) > 0.01:
                v["scale"] = [s, s, s]
            if True:
                v["children"] = [
                    {"name": "Hull", "components": [{"type": "MeshRenderer", "mesh": "models/jetski#hull", "material": skin}]},
                    {"name": "Rider", "position": [0, 0.7, -0.45],
                     "components": [{"type": "MeshRenderer", "mesh": "models/jetski#rider", "material": skin}]}]


def dress(doc):
    objects = doc["objects"]
    for o in objects:
        dress_ui(o)
    dress_backdrop(objects)

#!/usr/bin/env python3
"""The flooded city's look: each block of /City draws a textured building of its
district (the block's own box keeps only its collider), and /Dressing adds what the
level texts name (the harbour with piers, cranes and boats, the market stalls, the old
bridge, the station, the park pavilions, the old town's trees and lamps) and the flood's
debris: floating crates, drowned cars, drifting planks.

The landmarks and harbour props that stand solid (stalls, pavilions, the bridge, the
station, piers, boats, cranes) carry simple box colliders on the "Default" layer (see
SOLIDS): the robot walks into them, the follow cameras' line of sight stops at them and
the navigation bake cuts them out of the ground the enemies walk. The flood's floating
debris, the trees and the lamps stay without. Called by gameplay_art.dress() from
tools/make_gameplay.py.
"""
import random

SHORE = 45  # matches make_gameplay.py: old town ground north of it, the bay south


def district(x, z):
    if z > SHORE:
        return "oldtown"
    if z < -60:
        return "harbour"
    if x > 20:
        return "station"
    return "market"


def _obj(name, mesh, pos, rot=None, material=None):
    o = {"name": name, "position": [round(v, 2) for v in pos],
         "components": [{"type": "MeshRenderer", "mesh": mesh, "material": material or {"color": "#ffffff"}}]}
    if rot:
        o["rotation"] = list(rot)
    return o


# Each solid model's boxes, (center, size) in the model's own frame (see make_models.py):
# a little inside the drawn shape where it is open (the pavilion's roof, the crane's jib),
# so a camera or robot stops at what a player sees and not at thin air.
SOLIDS = {
    # Counter, posts and awning as one block: nobody walks under a stall's awning.
    "stall": [((0, 1.25, 0), (3.2, 2.5, 2.4))],
    # Four columns and the copper roof; the open floor between them stays walkable.
    "pavilion": [((x, 1.5, z), (0.36, 3.0, 0.36)) for x in (-2.2, 2.2) for z in (-2.2, 2.2)]
                + [((0, 3.6, 0), (5.6, 1.2, 5.6))],
    # The deck with its parapets, and the four piers.
    "bridge": [((0, 3.5, 0), (6, 1.2, 40))] + [((0, 1.0, z), (5, 4.0, 2.2)) for z in (-18, -6, 6, 18)],
    # The hall's walls and the lower part of its glass roof.
    "station": [((0, 4.0, 0), (40, 10, 16)), ((0, 10.0, 0), (38, 2.0, 14))],
    # Deck and posts down into the water.
    "pier": [((0, -0.35, 0), (4, 1.0, 16))],
    "boat": [((0, 0.5, -0.25), (1.6, 1.2, 4.5))],
    "crane": [((0, 6, 0), (1.0, 12, 1.0)), ((0, 12.3, 3), (0.8, 0.8, 10))],
}


def _solid(obj, kind):
    """`obj` with the box colliders of its model, on the Default layer."""
    obj["components"] += [{"type": "BoxCollider", "center": list(c), "size": list(sz)} for c, sz in SOLIDS[kind]]
    return obj


def _solid_quarter_turned(name, kind, pos):
    """The colliders of a model placed with rotation (0, -90, 0) (its x along the world's
    z, its z along the world's -x), as an object of their own in the world's axes: a
    collider turned a quarter lands a hair off its round edges, and the navigation bake
    then gives up its memory-saving bands (27 MB more at the level's start)."""
    boxes = [{"type": "BoxCollider", "center": [-c[2], c[1], c[0]], "size": [sz[2], sz[1], sz[0]]} for c, sz in SOLIDS[kind]]
    return {"name": name, "position": list(pos), "components": boxes}


def dress_blocks(city):
    for block in city.get("children", []):
        bx, _, bz = block["position"]
        kids = block.get("children", [])
        building = next((c for c in kids if c["name"] == "Building"), None)
        if not building:
            continue
        h = int(round(building["scale"][1]))
        h = max(4, min(24, h))
        building["components"] = [c for c in building["components"] if c["type"] != "MeshRenderer"]
        block["children"] = [c for c in kids if c["name"] != "Roof"]
        block["children"].append(_obj("Facade", f"models/buildings#{district(bx, bz)}_{h}", (0, 0, 0)))
        if bz < SHORE:
            block["children"].append(_obj("Foam", "models/foam#block", (0, -0.2, 0)))


def harbour(rng):
    out = []
    for i, x in enumerate((-100, -40, 20, 80)):
        out.append(_solid(_obj(f"Pier{i + 1}", "models/props#pier", (x, 0.15, -118)), "pier"))
        out.append(_solid(_obj(f"Boat{i + 1}", "models/props#boat", (x + 4.5, -0.1, -116 + 3 * (i % 2)), (0, 10 * i - 15, 0)),
                          "boat"))
    for i, x in enumerate((-70, 50)):
        out.append(_solid(_obj(f"Crane{i + 1}", "models/props#crane", (x, 0, -128), (0, 180, 0)), "crane"))
    return out


def market():
    # Stalls on the west of the shore promenade, facing the bay, in pairs side by side with
    # room to walk between the pairs. They stand west of where the combat levels land and
    # fight (x -45..45): solid, they would cut the landing off from the robots and shield
    # the gunners the fights were tuned on. They stand back from the quay far enough for a
    # jet ski to run aground in front of them (its obstacle check reaches 4.5 m ahead).
    xs = [c + d for c in (-96, -80, -64) for d in (-1.6, 1.6)]
    return [_solid(_obj(f"Stall{i + 1}", "models/buildings#stall", (x, 0, SHORE + 8), (0, 180, 0)), "stall")
            for i, x in enumerate(xs)]


def landmarks():
    return [
        _solid(_obj("OldBridge", "models/buildings#bridge", (-122, 0, 38)), "bridge"),
        _obj("Station", "models/buildings#station", (118, 0, 100), (0, -90, 0)),
        _solid_quarter_turned("StationWalls", "station", (118, 0, 100)),
        *[_solid(_obj(f"Pavilion{i + 1}", "models/buildings#pavilion", (-120 + (i % 2) * 14, 0, 82 + i * 14)), "pavilion")
          for i in range(4)],
    ]


def greenery(rng):
    out = []
    for i in range(14):
        x, z = -136 + rng.uniform(0, 30), 70 + rng.uniform(0, 70)
        out.append(_obj(f"ParkTree{i + 1}", "models/props#tree" if i % 3 else "models/props#pine", (x, 0, z)))
    for i in range(10):
        out.append(_obj(f"Lamp{i + 1}", "models/props#lamp", (-100 + i * 22, 0, SHORE + 1.5)))
    for i in range(8):
        out.append(_obj(f"StreetTree{i + 1}", "models/props#tree", (-95 + i * 27, 0, SHORE + 12), (0, i * 40, 0)))
    return out


def flood_debris(rng):
    """Crates, planks, barrels and half-sunk cars in the streets of the bay, kept off the
    civilians' rafts (the gaps' crossings) and the camp."""
    out = []
    kinds = ["crate", "debris", "barrel", "crate", "car1", "car2", "car3", "debris"]
    for i in range(36):
        col, row = i % 6, i // 6
        x = -90 + col * 36 + rng.uniform(-5, 5)
        z = -80 + (row % 4) * 50 + rng.choice((-1, 1)) * rng.uniform(8.5, 11)
        if abs(x + 20) < 14 and abs(z + 20) < 16:
            continue
        kind = kinds[i % len(kinds)]
        y = -0.75 if kind.startswith("car") else -0.05
        out.append(_obj(f"Float{i + 1}", f"models/props#{kind}", (x, y, z), (rng.uniform(-6, 6), rng.uniform(0, 360), 0)))
    return out


def dress(objects):
    rng = random.Random(14)
    city = next((o for o in objects if o["name"] == "City"), None)
    if city:
        dress_blocks(city)
    shore = _obj("ShoreFoam", "models/foam#shore", (0, -0.2, SHORE))
    objects.append({"name": "Dressing", "children": [shore] + harbour(rng) + market() + landmarks() + greenery(rng) + flood_debris(rng)})

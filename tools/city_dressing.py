#!/usr/bin/env python3
"""The flooded city's look: each block of /City draws a textured building of its
district (the block's own box keeps only its collider), and /Dressing adds what the
level texts name (the harbour with piers, cranes and boats, the market stalls, the old
bridge, the station, the park pavilions, the old town's trees and lamps) and the flood's
debris: floating crates, drowned cars, drifting planks.

Dressing has no colliders: it changes no route, no navigation and no replay. Called by
gameplay_art.dress() from tools/make_gameplay.py.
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
        out.append(_obj(f"Pier{i + 1}", "models/props#pier", (x, 0.15, -118)))
        out.append(_obj(f"Boat{i + 1}", "models/props#boat", (x + 4.5, -0.1, -116 + 3 * (i % 2)), (0, 10 * i - 15, 0)))
    for i, x in enumerate((-70, 50)):
        out.append(_obj(f"Crane{i + 1}", "models/props#crane", (x, 0, -128), (0, 180, 0)))
    return out


def market():
    # Stalls along the shore promenade, facing the bay.
    return [_obj(f"Stall{i + 1}", "models/buildings#stall", (-42 + i * 12, 0, SHORE + 4), (0, 180, 0)) for i in range(8)]


def landmarks():
    return [
        _obj("OldBridge", "models/buildings#bridge", (-122, 0, 38)),
        _obj("Station", "models/buildings#station", (118, 0, 100), (0, -90, 0)),
        *[_obj(f"Pavilion{i + 1}", "models/buildings#pavilion", (-120 + (i % 2) * 14, 0, 82 + i * 14)) for i in range(4)],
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

#!/usr/bin/env python3
"""Writes the game's glTF models under content/models/: the jet ski, the aircraft, the
robot and its transformation rig, the enemy robot, civilians, the rescue camp, props and
the city's buildings and landmarks.

Run: python3 tools/make_models.py   (after tools/make_textures.py, for the city atlas)

Node names are the joints the animation graphs turn ("hull", "gear", "leftArm", ...);
each node's mesh sits in that node's frame, so a scene that rebuilds the node tree as
objects animates the model. An artist's file with the same node names replaces one.
Skinned surfaces are white in the model: the scene's skin material tints them.
"""
import pathlib

from gltf_writer import Model, box, cylinder, gable, sphere, wedge
import make_textures

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "content" / "models"

DARK, METAL, GLASS, WHITE = "#263238", "#90a4ae", "#7fd8ff", "#ffffff"
SKIN_TONES = ["#f2c09b", "#c68642", "#8d5524", "#e0ac69"]
SHIRTS = ["#ffb000", "#e53935", "#43a047", "#8e24aa"]


def jetski():
    m = Model()
    paint, dark, white = m.material("paint", WHITE), m.material("seat", DARK), m.material("trim", "#f5f5f5")
    hull = m.node("hull")
    p = Model.part(hull, paint)
    box(p, (0, 0.28, -0.25), (1.2, 0.42, 1.9), top_scale=0.96)
    wedge(p, (0, 0.07, 1.1), 1.15, 0.9, 0.42)
    box(p, (0, 0.55, 0.55), (0.8, 0.2, 0.7), top_scale=0.8)  # the cowl in front of the bars
    d = Model.accent(hull, dark)
    box(d, (0, 0.6, -0.5), (0.5, 0.2, 1.0), top_scale=0.85)   # seat
    cylinder(d, (0, 0.82, 0.45), 0.05, 0.4)                    # steering column
    cylinder(d, (0, 0.98, 0.45), 0.045, 0.9, axis="x")         # handlebars
    box(d, (0, 0.05, -1.15), (0.5, 0.12, 0.12))                # jet nozzle
    t = Model.accent(hull, white)
    box(t, (0, 0.5, -0.25), (1.22, 0.05, 1.6))                 # rub stripe
    rider = m.node("rider", t=(0, 0.7, -0.45))
    rp = Model.part(rider, m.material("robot", WHITE))
    box(rp, (0, 0.42, 0), (0.46, 0.5, 0.34), top_scale=1.1)
    box(rp, (-0.3, 0.5, 0.25), (0.12, 0.12, 0.5))
    box(rp, (0.3, 0.5, 0.25), (0.12, 0.12, 0.5))
    sphere(Model.accent(rider, m.material("helmet", "#ffd34d")), (0, 0.95, 0.02), 0.2, squash=(1, 1.05, 1.1))
    box(Model.accent(rider, m.material("visor", "#45f0ff")), (0, 0.95, 0.17), (0.3, 0.09, 0.08))
    m.write(OUT / "jetski.gltf")


def aircraft():
    m = Model()
    paint, white, dark = m.material("paint", WHITE), m.material("wing", "#f4f4f4"), m.material("dark", DARK)
    body = m.node("body")
    p = Model.part(body, paint)
    cylinder(p, (0, 0.5, 0.1), 0.42, 2.6, sides=8, axis="z", radius_top=0.34)
    cylinder(p, (0, 0.5, 1.6), 0.34, 0.4, sides=8, axis="z", radius_top=0.12)
    cylinder(p, (0, 0.6, -1.5), 0.36, 0.8, sides=8, axis="z", radius_top=0.42)
    sphere(Model.accent(body, m.material("glass", GLASS)), (0, 0.92, 0.55), 0.36, squash=(0.9, 0.6, 1.5))
    w = Model.accent(body, white)
    box(w, (0, 0.45, 0.1), (5.2, 0.1, 1.0), top_scale=0.97)
    box(w, (0, 1.15, -1.5), (0.1, 0.9, 0.6), top_scale=0.6)
    box(w, (0, 0.72, -1.55), (1.8, 0.08, 0.5))
    r = Model.accent(body, m.material("tips", "#e53935"))
    box(r, (-2.55, 0.45, 0.1), (0.14, 0.12, 1.0))
    box(r, (2.55, 0.45, 0.1), (0.14, 0.12, 1.0))
    d = Model.accent(body, dark)
    box(d, (0, 0.5, 1.85), (1.4, 0.12, 0.05))
    cylinder(d, (0, 0.5, 1.82), 0.09, 0.12, axis="z")
    gear = m.node("gear", t=(0, 0.1, 0.3))
    g = Model.part(gear, dark)
    for x in (-0.55, 0.55):
        cylinder(g, (x, -0.05, 0), 0.13, 0.1, sides=8, axis="x")
        box(g, (x, 0.12, 0), (0.05, 0.3, 0.05))
    m.write(OUT / "aircraft.gltf")


def _robot(name, paint_color, accent, dark_color, head_joint):
    """The robot's joints: body (torso) > head, leftArm, rightArm; legs at the root."""
    m = Model()
    paint, dark = m.material("paint", paint_color), m.material("dark", dark_color)
    acc, visor = m.material("accent", accent), m.material("visor", "#45f0ff" if name == "robot" else "#ffb000")
    body = m.node("body", t=(0, 1.0, 0))
    p = Model.part(body, paint)
    box(p, (0, 0.45, 0), (0.9, 0.8, 0.5), top_scale=1.08)
    box(p, (0, 0.02, 0), (0.6, 0.15, 0.4))
    box(Model.accent(body, acc), (0, 0.55, 0.26), (0.5, 0.3, 0.05))
    box(Model.accent(body, dark), (-0.28, 0.9, -0.05), (0.12, 0.25, 0.12))
    if head_joint:
        head = m.node("head", parent="body", t=(0, 0.9, 0))
        hp, hv, y = Model.part(head, paint), Model.accent(head, visor), 0.22
    else:
        hp, hv, y = p, Model.accent(body, visor), 1.12
    box(hp, (0, y, 0), (0.5, 0.42, 0.45), top_scale=0.9)
    box(hv, (0, y + 0.03, 0.23), (0.4, 0.12, 0.03))
    cylinder(hp, (0.15, y + 0.3, 0), 0.02, 0.25)
    for side, sx in (("left", -1), ("right", 1)):
        arm = m.node(f"{side}Arm", parent="body", t=(0.6 * sx, 0.8, 0))
        a = Model.part(arm, paint)
        sphere(a, (0, 0, 0), 0.17)
        box(a, (0, -0.35, 0), (0.22, 0.62, 0.22))
        box(Model.accent(arm, dark), (0, -0.72, 0), (0.18, 0.14, 0.18))
        if side == "right":
            g = Model.accent(arm, dark)
            box(g, (0, -0.7, 0.25), (0.15, 0.15, 0.6))
            cylinder(g, (0, -0.7, 0.6), 0.05, 0.2, axis="z")
    for side, sx in (("left", -1), ("right", 1)):
        leg = m.node(f"{side}Leg", t=(0.22 * sx, 1.0, 0))
        lp = Model.part(leg, dark)
        box(lp, (0, -0.28, 0), (0.28, 0.55, 0.3))
        box(lp, (0, -0.72, 0), (0.24, 0.45, 0.26))
        box(Model.part(leg, paint), (0, -0.95, 0.08), (0.32, 0.1, 0.46))
    m.write(OUT / f"{name}.gltf")


def transformer():
    # The jet ski unfolding into the robot: the hull stands up as the torso shell.
    m = Model()
    paint, dark, robot = m.material("paint", WHITE), m.material("dark", DARK), m.material("robot", WHITE)
    shell = m.node("shell", t=(0, 0.9, 0))
    s = Model.part(shell, paint)
    box(s, (0, 0, 0.3), (1.0, 0.45, 1.2))
    wedge(s, (0, -0.22, 1.15), 0.95, 0.5, 0.45)
    legs = m.node("legs", t=(0, 0.9, 0))
    lp = Model.part(legs, dark)
    for x in (-0.25, 0.25):
        box(lp, (x, -0.45, 0), (0.28, 0.9, 0.3))
    arms = m.node("arms", t=(0, 1.6, 0))
    ap = Model.part(arms, robot)
    box(ap, (0, 0, 0), (1.6, 0.2, 0.2))
    sphere(ap, (-0.8, 0, 0), 0.16)
    sphere(ap, (0.8, 0, 0), 0.16)
    head = m.node("head", t=(0, 1.9, 0))
    box(Model.part(head, robot), (0, 0.2, 0), (0.45, 0.4, 0.4), top_scale=0.9)
    box(Model.accent(head, m.material("visor", "#45f0ff")), (0, 0.22, 0.2), (0.36, 0.1, 0.03))
    # The transformation itself, as the model's own clips (content/anim/transformer.json
    # plays them): in 1.5 s the hull stands up as the shell, the legs swing down, the
    # arms fold out and the head turns to the front; and back.
    m.animation("BikeToRobot", {
        "shell": [(0, (0, 0, 0)), (0.6, (-60, 0, 0)), (1.5, (-90, 0, 0))],
        "legs": [(0, (90, 0, 0)), (0.9, (40, 0, 0)), (1.5, (0, 0, 0))],
        "arms": [(0, (0, 0, 90)), (1.05, (0, 0, 30)), (1.5, (0, 0, 0))],
        "head": [(0, (0, 0, 0)), (1.2, (0, 0, 0)), (1.5, (0, 180, 0))]})
    m.animation("RobotToBike", {
        "shell": [(0, (-90, 0, 0)), (0.9, (-60, 0, 0)), (1.5, (0, 0, 0))],
        "legs": [(0, (0, 0, 0)), (0.6, (40, 0, 0)), (1.5, (90, 0, 0))],
        "arms": [(0, (0, 0, 0)), (0.45, (0, 0, 30)), (1.5, (0, 0, 90))],
        "head": [(0, (0, 180, 0)), (0.3, (0, 0, 0)), (1.5, (0, 0, 0))]})
    m.write(OUT / "transformer.gltf")


def civilians():
    """One standing body, one seated body and one head per shirt colour (nodes
    "stand1".."stand4", "sit1".., "head1"..)."""
    m = Model()
    trousers = m.material("trousers", "#37474f")
    for k, (shirt, skin) in enumerate(zip(SHIRTS, SKIN_TONES), start=1):
        sm, km = m.material(f"shirt{k}", shirt), m.material(f"skin{k}", skin)
        # Standing, feet at the node's origin less 0.9 (the walker's Body sits at 0.9).
        st = m.node(f"stand{k}")
        box(Model.part(st, sm), (0, 0.25, 0), (0.42, 0.5, 0.26), top_scale=1.1)
        box(Model.part(st, sm), (-0.27, 0.22, 0), (0.1, 0.5, 0.12))
        box(Model.part(st, sm), (0.27, 0.22, 0), (0.1, 0.5, 0.12))
        t = Model.part(st, trousers)
        box(t, (-0.1, -0.45, 0), (0.16, 0.9, 0.2))
        box(t, (0.1, -0.45, 0), (0.16, 0.9, 0.2))
        box(Model.part(st, km), (-0.27, -0.06, 0), (0.08, 0.08, 0.08))
        box(Model.part(st, km), (0.27, -0.06, 0), (0.08, 0.08, 0.08))
        # Seated: the figure's Body sits at 0.3 above the seat.
        si = m.node(f"sit{k}")
        box(Model.part(si, sm), (0, 0.05, 0), (0.4, 0.5, 0.26), top_scale=1.1)
        box(Model.part(si, trousers), (0, -0.25, 0.18), (0.36, 0.14, 0.4))
        box(Model.part(si, trousers), (0, -0.45, 0.36), (0.34, 0.35, 0.12))
        hd = m.node(f"head{k}")
        sphere(Model.part(hd, km), (0, 0, 0), 0.16, squash=(0.95, 1.1, 1))
        hair = Model.part(hd, m.material(f"hair{k}", ["#3e2723", "#212121", "#6d4c41", "#f0c070"][k - 1]))
        sphere(hair, (0, 0.06, -0.02), 0.165, rings=3, squash=(1, 0.8, 1))
    m.write(OUT / "civilians.gltf")


def camp():
    """The rescue camp on a sandy island at the far end of its trigger (+z), so a
    jet ski arriving from the bay reaches the trigger on open water: three tents, a
    first-aid cross, a flag on a pole, crates."""
    m = Model()
    site = m.node("camp")
    oz = 4.5
    sand = Model.part(site, m.material("sand", "#e6d3a3"))
    cylinder(sand, (0, -0.25, oz), 5.0, 0.8, sides=12, radius_top=4.4)
    grass = Model.part(site, m.material("grass", "#7cb342"))
    cylinder(grass, (0, 0.17, oz), 3.6, 0.06, sides=10)
    for i, (x, z) in enumerate(((-1.8, oz - 1.2), (1.8, oz - 1.2), (0, oz + 1.9))):
        tent = Model.part(site, m.material(f"tent{i}", ["#2e7d32", "#f9a825", "#fafafa"][i]))
        gable(tent, (x, 0.15, z), 2.0, 2.2, 1.6)
        box(Model.part(site, m.material("door", "#1b5e20")), (x, 0.6, z - 1.11), (0.6, 0.9, 0.02))
    red = Model.part(site, m.material("cross", "#e53935"))
    box(red, (0, 1.0, oz + 0.78), (0.5, 0.15, 0.03))
    box(red, (0, 1.0, oz + 0.78), (0.15, 0.5, 0.03))
    pole = Model.part(site, m.material("pole", "#eceff1"))
    cylinder(pole, (3.0, 2.15, oz + 0.8), 0.06, 4.0, sides=6)
    flag = m.node("flag", parent="camp", t=(3.0, 3.75, oz + 0.8))
    fp = Model.part(flag, m.material("flag", "#e53935"))
    box(fp, (0.55, 0, 0), (1.1, 0.7, 0.04))
    box(Model.part(flag, m.material("flagstripe", "#fafafa")), (0.55, 0, 0), (1.12, 0.18, 0.05))
    crates = Model.part(site, m.material("crate", "#a1887f"))
    for x, z in ((-3.0, oz + 1.2), (-2.6, oz + 1.9), (-3.3, oz + 1.7)):
        box(crates, (x, 0.45, z), (0.6, 0.6, 0.6))
    m.write(OUT / "camp.gltf")


def props():
    """Floating crates, cars, trees, boats, barrels, lamps, debris: one node each."""
    m = Model()
    wood, plank = m.material("wood", "#a1887f"), m.material("plank", "#6d4c41")
    n = m.node("crate")
    box(Model.part(n, wood), (0, 0, 0), (1, 1, 1))
    for y in (-0.35, 0.35):
        box(Model.part(n, plank), (0, y, 0), (1.02, 0.1, 1.02))
    for k, color in enumerate(["#e53935", "#1e88e5", "#fdd835"], start=1):
        n = m.node(f"car{k}")
        box(Model.part(n, m.material(f"car{k}", color)), (0, 0.45, 0), (1.8, 0.6, 4.0))
        box(Model.part(n, m.material(f"cab{k}", color)), (0, 0.95, -0.2), (1.6, 0.5, 2.0), top_scale=0.85)
        box(Model.part(n, m.material("glass", "#5f87a6")), (0, 0.97, -0.2), (1.62, 0.36, 1.7))
        for x in (-0.85, 0.85):
            for z in (-1.3, 1.3):
                cylinder(Model.part(n, m.material("tyre", "#212121")), (x, 0.3, z), 0.32, 0.25, axis="x")
    n = m.node("tree")
    cylinder(Model.part(n, m.material("bark", "#6d4c41")), (0, 1.0, 0), 0.18, 2.0, sides=6)
    leaves = Model.part(n, m.material("leaves", "#43a047"))
    sphere(leaves, (0, 2.6, 0), 1.3, rings=3, sides=7)
    sphere(leaves, (0.5, 3.3, 0.2), 0.8, rings=3, sides=6)
    n = m.node("pine")
    cylinder(Model.part(n, m.material("bark", "#6d4c41")), (0, 0.5, 0), 0.15, 1.0, sides=6)
    cylinder(Model.part(n, m.material("needles", "#2e7d32")), (0, 2.0, 0), 1.2, 2.4, sides=7, radius_top=0)
    n = m.node("boat")
    hull = Model.part(n, m.material("boat", "#fafafa"))
    box(hull, (0, 0.3, -0.5), (1.6, 0.6, 3.0))
    wedge(hull, (0, 0.0, 1.5), 1.6, 1.0, 0.6)
    box(Model.part(n, m.material("boatstripe", "#1565c0")), (0, 0.45, -0.2), (1.62, 0.1, 3.2))
    box(Model.part(n, m.material("cabin", "#eeeeee")), (0, 0.9, -0.8), (1.1, 0.6, 1.2))
    n = m.node("barrel")
    cylinder(Model.part(n, m.material("barrel", "#1e88e5")), (0, 0, 0), 0.35, 1.0, sides=8)
    n = m.node("lamp")
    cylinder(Model.part(n, m.material("iron", "#37474f")), (0, 1.5, 0), 0.06, 3.0, sides=6)
    sphere(Model.part(n, m.material("lampglass", "#fff59d")), (0, 3.1, 0), 0.22, rings=3, sides=6)
    n = m.node("debris")
    d = Model.part(n, plank)
    box(d, (0, 0, 0), (2.2, 0.15, 0.4))
    box(d, (0.3, 0.05, 0.5), (1.6, 0.15, 0.35))
    box(Model.part(n, wood), (-0.6, 0.1, -0.3), (0.5, 0.3, 0.5))
    n = m.node("pier")
    box(Model.part(n, plank), (0, 0, 0), (4, 0.3, 16))
    for z in range(-7, 8, 3):
        for x in (-1.8, 1.8):
            cylinder(Model.part(n, wood), (x, -1.0, z), 0.15, 2.0, sides=6)
    n = m.node("arrow")  # a marker hovering over a place to go
    green = Model.part(n, m.material("marker", "#3cc85a"))
    cylinder(green, (0, 0.6, 0), 0.0, 1.2, sides=4, radius_top=0.9)
    box(green, (0, 1.9, 0), (0.7, 1.6, 0.7))
    n = m.node("crane")
    steel = Model.part(n, m.material("crane", "#fbc02d"))
    box(steel, (0, 6, 0), (1.0, 12, 1.0))
    box(steel, (0, 12.3, 3), (0.8, 0.8, 10))
    box(Model.part(n, m.material("iron", "#37474f")), (0, 9, 7.5), (0.1, 6, 0.1))
    m.write(OUT / "props.gltf")


def _facade(part, x0, x1, z0, z1, y0, height, floors, style, door_side="south"):
    """Walls of a block from y0 up `height`, one atlas tile per bay and floor: windows
    above, doors (or the water line) on the ground floor."""
    fh = height / floors
    tiles = make_textures.ATLAS_TILES
    for side, (a, b, fixed, axis) in {"south": (x0, x1, z0, "x"), "north": (x1, x0, z1, "x"),
                                       "east": (z0, z1, x1, "z"), "west": (z1, z0, x0, "z")}.items():
        width = abs(b - a)
        bays = max(1, round(width / 3))
        for f in range(floors):
            row = tiles["window"] if f > 0 else (tiles["door"] if side == door_side else tiles["flooded"])
            u0, v0, u1, v1 = make_textures.tile_uv(style, row)
            for k in range(bays):
                s0 = a + (b - a) * k / bays
                s1 = a + (b - a) * (k + 1) / bays
                ya, yb = y0 + f * fh, y0 + (f + 1) * fh
                if axis == "x":
                    q = ((s0, ya, fixed), (s1, ya, fixed), (s1, yb, fixed), (s0, yb, fixed))
                else:
                    q = ((fixed, ya, s0), (fixed, ya, s1), (fixed, yb, s1), (fixed, yb, s0))
                part.quad(*q, ((u0, v0), (u1, v0), (u1, v1), (u0, v1)),
                          inside=((x0 + x1) / 2, ya, (z0 + z1) / 2))


def _roof(part, x0, x1, z0, z1, y, style, kind):
    u = make_textures.tile_uv(min(style, 2), make_textures.ATLAS_TILES["roof"])
    w, l = x1 - x0, z1 - z0
    if kind == "gable":
        box(part, ((x0 + x1) / 2, y + 0.1, (z0 + z1) / 2), (w + 0.6, 0.2, l + 0.6), uv=u)
        gable(part, ((x0 + x1) / 2, y + 0.2, (z0 + z1) / 2), w + 0.4, l + 0.4, min(w, l) * 0.3, uv=u)
    else:
        flat = make_textures.tile_uv(2, make_textures.ATLAS_TILES["roof"])
        box(part, ((x0 + x1) / 2, y + 0.2, (z0 + z1) / 2), (w + 0.5, 0.4, l + 0.5), uv=flat)
        box(part, ((x0 + x1) / 2 + w * 0.2, y + 0.8, (z0 + z1) / 2), (w * 0.25, 0.9, l * 0.25), uv=flat)


# District styles: (wall style, roof kind). 0 old town, 1 harbour, 2 station, 3 market.
STYLES = {"oldtown": (0, "gable"), "harbour": (1, "flat"), "station": (2, "flat"), "market": (3, "gable")}
HEIGHTS = range(4, 25)


def buildings():
    """A 12 x 12 block of every district style and whole-unit height from 4 to 24
    ("oldtown_14"), standing from 1 below the water line: nodes in one model, all on the
    city atlas, so the whole city draws with one texture."""
    m = Model()
    mat = m.material("city", WHITE, image="city_atlas.png")
    for district, (style, roof) in STYLES.items():
        for h in HEIGHTS:
            n = m.node(f"{district}_{h}")
            p = Model.part(n, mat)
            floors = max(2, round(h / 3.2))
            _facade(p, -6, 6, -6, 6, -1, h, floors, style)
            _roof(p, -6, 6, -6, 6, h - 1, style, roof)
    # Landmarks: the old bridge, the station hall, a park pavilion, a market stall.
    n = m.node("bridge")
    stone = Model.part(n, m.material("stone", "#b0a48a"))
    box(stone, (0, 3.2, 0), (6, 0.6, 40))
    for z in (-18, -6, 6, 18):
        box(stone, (0, 1.0, z), (5, 4.0, 2.2))
    for x in (-2.8, 2.8):
        box(stone, (x, 3.9, 0), (0.3, 0.8, 40))
    n = m.node("station")
    p = Model.part(n, mat)
    _facade(p, -20, 20, -8, 8, -1, 9, 2, 2, door_side="south")
    gable(Model.part(n, m.material("glassroof", "#8fb3c9")), (0, 8, 0), 41, 17, 4)
    sphere(Model.part(n, m.material("clock", "#fafafa")), (0, 6.5, -8.1), 1.1, rings=4, sides=10, squash=(1, 1, 0.15))
    n = m.node("pavilion")
    white = Model.part(n, m.material("column", "#f5f5f5"))
    for x in (-2.2, 2.2):
        for z in (-2.2, 2.2):
            cylinder(white, (x, 1.5, z), 0.18, 3.0, sides=6)
    box(white, (0, 0.1, 0), (5.6, 0.2, 5.6))
    cylinder(Model.part(n, m.material("copper", "#3f8f76")), (0, 3.8, 0), 3.6, 1.6, sides=8, radius_top=0.2)
    n = m.node("stall")
    awn = make_textures.tile_uv(3, make_textures.ATLAS_TILES["roof"])
    sp = Model.part(n, mat)
    wedge(sp, (0, 2.2, 0), 3.2, 2.4, 0.6, uv=awn)
    wood = Model.part(n, m.material("stallwood", "#8d6e63"))
    box(wood, (0, 0.5, 0.6), (3.0, 1.0, 0.8))
    for x in (-1.4, 1.4):
        box(wood, (x, 1.2, -0.9), (0.12, 2.4, 0.12))
    fruit = Model.part(n, m.material("fruit", "#fb8c00"))
    for x in (-0.9, 0, 0.9):
        sphere(fruit, (x, 1.1, 0.6), 0.22, rings=3, sides=6)
    m.write(OUT / "buildings.gltf")


def _foam_ring(part, half, width, y, seed):
    """A ragged flat band round a square footprint, just above the still water: the waves
    cover and uncover it, so it reads as foam lapping at the walls."""
    import random
    rng = random.Random(seed)
    steps = 10
    for side in range(4):
        for k in range(steps):
            s0, s1 = -half + 2 * half * k / steps, -half + 2 * half * (k + 1) / steps
            w0, w1 = width * rng.uniform(0.4, 1.2), width * rng.uniform(0.4, 1.2)
            pts = [(s0, half), (s1, half), (s1, half + w1), (s0, half + w0)]
            rot = [lambda a, b: (a, b), lambda a, b: (b, -a), lambda a, b: (-a, -b), lambda a, b: (-b, a)][side]
            q = [(rot(a, b)[0], y, rot(a, b)[1]) for a, b in pts]
            part.quad(*q, inside=(0, y - 1, 0))


def foam():
    m = Model()
    white = m.material("foam", "#eef7fb")
    ring = m.node("block")
    _foam_ring(Model.part(ring, white), 6.0, 1.1, 0.02, 3)
    shore = m.node("shore")
    p = Model.part(shore, white)
    import random
    rng = random.Random(5)
    for k in range(60):
        x0, x1 = -150 + 5 * k, -150 + 5 * (k + 1)
        p.quad((x0, 0.03, -0.2), (x1, 0.03, -0.2), (x1, 0.03, -rng.uniform(0.6, 1.8)), (x0, 0.03, -rng.uniform(0.6, 1.8)),
               inside=(0, -1, 0))
    m.write(OUT / "foam.gltf")


def main():
    jetski()
    aircraft()
    _robot("robot", WHITE, "#ffb000", DARK, head_joint=True)
    _robot("enemy", "#b8322a", "#263238", DARK, head_joint=False)
    transformer()
    civilians()
    camp()
    props()
    buildings()
    foam()
    print("wrote", ", ".join(sorted(p.name for p in OUT.glob("*.gltf"))))


if __name__ == "__main__":
    main()

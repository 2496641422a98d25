#!/usr/bin/env python3
"""Writes the game's generated images: the city's texture atlas (content/models/
city_atlas.png: walls, windows, doors, water lines, roofs, awnings) and the UI art under
content/ui/ (coin, stars, form icons, the title logo, one picture per level's place).

Run: python3 tools/make_textures.py   (then commit the PNGs)
The atlas layout (ATLAS_TILES) is what tools/make_models.py maps the buildings onto.
"""
import math
import pathlib
import random

from png_writer import Canvas, mix, rgba, star_points

ROOT = pathlib.Path(__file__).resolve().parent.parent
ATLAS = ROOT / "content" / "models" / "city_atlas.png"
UI = ROOT / "content" / "ui"

TILE, GRID = 64, 4
# Four wall styles, one per district: old town plaster, harbour brick, station concrete,
# market sandstone.
WALLS = [("#e9dcc0", "#c9b48f"), ("#b5573d", "#8e3f2b"), ("#a9b4bd", "#7f8c96"), ("#e0b872", "#b98f4a")]
ROOFS = ["#b0452f", "#5b6670", "#8b949b", "#3f8f76"]


def tile_uv(col, row):
    """(u0, v0, u1, v1) of a tile, v from the bottom of the image, inset half a texel so
    neighbours never bleed in."""
    e = 0.5 / (TILE * GRID)
    return (col / GRID + e, 1 - (row + 1) / GRID + e, (col + 1) / GRID - e, 1 - row / GRID - e)


# Row 0 windows, row 1 ground floor with a door, row 2 ground floor with the water line,
# row 3 roofs (three) and the market's striped awning.
ATLAS_TILES = {"window": 0, "door": 1, "flooded": 2, "roof": 3}


def _wall(c, x0, y0, style, seed):
    base, dark = rgba(WALLS[style][0]), rgba(WALLS[style][1])
    c.rect(x0, y0, x0 + TILE, y0 + TILE, base)
    if style == 1:  # brick courses
        for y in range(0, TILE, 6):
            c.rect(x0, y0 + y, x0 + TILE, y0 + y + 1, dark)
            off = 0 if (y // 6) % 2 == 0 else 8
            for x in range(off, TILE, 16):
                c.rect(x0 + x, y0 + y, x0 + x + 1, y0 + y + 6, dark)
    c.noise(x0, y0, x0 + TILE, y0 + TILE, 0.12, seed)
    c.rect(x0, y0, x0 + TILE, y0 + 3, dark)  # cornice line between floors


def _window(c, x, y, w, h, lit):
    c.rect(x - 2, y - 2, x + w + 2, y + h + 3, "#f4efe4")
    glass = "#ffe7a3" if lit else "#5f87a6"
    c.vgradient(x, y, x + w, y + h, glass, mix(rgba(glass), rgba("#1d3b52"), 0.45))
    c.rect(x + w // 2 - 1, y, x + w // 2 + 1, y + h, "#f4efe4")
    c.rect(x, y + h // 2 - 1, x + w, y + h // 2, "#f4efe4")
    c.rect(x, y + 2, x + w // 2 - 1, y + 4, (255, 255, 255, 70))


def atlas():
    c = Canvas(TILE * GRID, TILE * GRID)
    for s in range(4):
        x0 = s * TILE
        # Windows: two per tile, one lit on some styles.
        _wall(c, x0, 0, s, 10 + s)
        for k in range(2):
            _window(c, x0 + 8 + k * 30, 16, 18, 34, lit=(k + s) % 3 == 0)
        # Ground floor with a door and a shop window.
        _wall(c, x0, TILE, s, 20 + s)
        c.rect(x0 + 6, TILE + 14, x0 + 30, TILE + TILE, "#4e342e")
        c.rect(x0 + 9, TILE + 18, x0 + 27, TILE + TILE, "#6d4c41")
        c.disc(x0 + 24, TILE + 44, 2, "#ffd54f")
        _window(c, x0 + 38, TILE + 18, 20, 26, lit=False)
        # Ground floor under water: darker wall below a wavy stain, boarded windows.
        _wall(c, x0, 2 * TILE, s, 30 + s)
        _window(c, x0 + 10, 2 * TILE + 12, 18, 22, lit=False)
        _window(c, x0 + 38, 2 * TILE + 12, 18, 22, lit=False)
        for x in range(TILE):
            line = 2 * TILE + 40 + int(3 * math.sin(x * 0.35 + s))
            for y in range(line, 3 * TILE):
                c.blend(x0 + x, y, (40, 60, 50, 120 if y > line + 2 else 200))
            c.blend(x0 + x, line, (230, 240, 230, 160))
        # Roofs: tiles, slate, flat concrete; the last tile is the awning.
        y0 = 3 * TILE
        if s < 3:
            roof = rgba(ROOFS[s])
            c.rect(x0, y0, x0 + TILE, y0 + TILE, roof)
            for y in range(0, TILE, 8):
                c.rect(x0, y0 + y, x0 + TILE, y0 + y + 2, mix(roof, (0, 0, 0, 255), 0.3))
                for x in range((y // 8) % 2 * 6, TILE, 12):
                    c.rect(x0 + x, y0 + y, x0 + x + 1, y0 + y + 8, mix(roof, (0, 0, 0, 255), 0.25))
            c.noise(x0, y0, x0 + TILE, y0 + TILE, 0.15, 40 + s)
        else:
            for x in range(TILE):
                col = "#e53935" if (x // 8) % 2 == 0 else "#fafafa"
                c.rect(x0 + x, y0, x0 + x + 1, y0 + TILE, col)
            c.noise(x0, y0, x0 + TILE, y0 + TILE, 0.06, 44)
    c.write(ATLAS)


# ---- UI art ------------------------------------------------------------------------
OUTLINE = "#0b1e2d"


def coin():
    c = Canvas(96, 96)
    c.disc(48, 50, 44, "#9a6b00")
    c.disc(48, 46, 44, "#ffc531")
    c.disc(48, 46, 34, "#ffdf6e")
    c.disc(48, 46, 34, "#d99a00", ring=4)
    c.polygon(star_points(48, 47, 22, 10), "#e09b00")
    c.polygon(star_points(47, 45, 22, 10), "#fff3b0")
    c.disc(30, 26, 7, (255, 255, 255, 150))
    c.write(UI / "coin.png")


def stars():
    for name, fill, edge in (("star_on", "#ffc531", "#b37400"), ("star_off", "#c9d3dc", "#7b8a97")):
        c = Canvas(96, 96)
        c.polygon(star_points(48, 52, 44, 20), edge)
        c.polygon(star_points(48, 48, 40, 17), fill)
        c.polygon(star_points(44, 42, 16, 7), (255, 255, 255, 110))
        c.write(UI / f"{name}.png")


def _icon_base():
    c = Canvas(96, 96)
    c.disc(48, 48, 44, (11, 30, 45, 150))
    return c


def icons():
    # Jet ski: a hull with a rider's bars above a wave.
    c = _icon_base()
    c.polygon([(14, 56), (82, 56), (72, 68), (24, 68)], "#ffb000")
    c.polygon([(30, 56), (62, 56), (58, 46), (38, 46)], "#263238")
    c.rect(56, 34, 60, 48, "#263238")
    c.rect(50, 32, 68, 36, "#263238")
    for x in range(10, 88):
        y = 74 + int(3 * math.sin(x * 0.3))
        c.rect(x, y, x + 1, y + 4, "#7fd8ff")
    c.write(UI / "icon_jetski.png")
    # Aircraft seen from above.
    c = _icon_base()
    c.polygon([(44, 12), (52, 12), (54, 84), (42, 84)], "#f4f4f4")
    c.polygon([(10, 44), (86, 44), (86, 54), (10, 54)], "#f4f4f4")
    c.polygon([(30, 76), (66, 76), (66, 84), (30, 84)], "#f4f4f4")
    c.disc(48, 28, 6, "#45a5ff")
    c.write(UI / "icon_aircraft.png")
    # Robot: head with visor, shoulders.
    c = _icon_base()
    c.rect(30, 24, 66, 50, "#cfd8dc")
    c.rect(34, 32, 62, 40, "#45f0ff")
    c.rect(20, 54, 76, 80, "#cfd8dc")
    c.rect(40, 58, 56, 66, "#ffb000")
    c.write(UI / "icon_robot.png")


# A blocky face for the title: 5 x 7 cells per letter.
GLYPHS = {
    "B": ["1111 ", "1   1", "1   1", "1111 ", "1   1", "1   1", "1111 "],
    "A": [" 111 ", "1   1", "1   1", "11111", "1   1", "1   1", "1   1"],
    "Y": ["1   1", "1   1", " 1 1 ", "  1  ", "  1  ", "  1  ", "  1  "],
    "G": [" 111 ", "1   1", "1    ", "1 111", "1   1", "1   1", " 111 "],
    "U": ["1   1", "1   1", "1   1", "1   1", "1   1", "1   1", " 111 "],
    "R": ["1111 ", "1   1", "1   1", "1111 ", "1 1  ", "1  1 ", "1   1"],
    "D": ["1111 ", "1   1", "1   1", "1   1", "1   1", "1   1", "1111 "],
}


def logo():
    word, cell = "BAYGUARD", 11
    w, h = len(word) * 6 * cell + 40, 7 * cell + 70
    c = Canvas(w, h)
    # A wave under the letters.
    for x in range(w):
        y = h - 28 + int(7 * math.sin(x / 24.0))
        c.vgradient(x, y, x + 1, h, "#45c3ff", "#1565c0")
        c.rect(x, y, x + 1, y + 3, "#e3f7ff")
    for k, ch in enumerate(word):
        x0 = 20 + k * 6 * cell
        for row, line in enumerate(GLYPHS[ch]):
            for col, on in enumerate(line):
                if on != "1":
                    continue
                x, y = x0 + col * cell, 12 + row * cell
                c.rect(x - 3, y - 3 + 5, x + cell + 3, y + cell + 3 + 5, OUTLINE)
        for row, line in enumerate(GLYPHS[ch]):
            for col, on in enumerate(line):
                if on != "1":
                    continue
                x, y = x0 + col * cell, 12 + row * cell
                c.vgradient(x, y, x + cell, y + cell, "#fff3b0" if row < 3 else "#ffc531", "#ffb000" if row < 3 else "#f08c00")
    c.write(UI / "logo.png")


# Level pictures: one scene per place the level texts name.
PLACES = ["harbour", "market", "bridge", "deadline", "station", "park",
          "oldtown", "factory", "dam", "hospital", "camp", "district",
          "quay", "rooftops", "laststand"]


def picture(n, place):
    w, h = 380, 170
    c = Canvas(w, h)
    rng = random.Random(n)
    evening = place in ("deadline", "dam", "district", "laststand")
    c.vgradient(0, 0, w, 110, "#ff9e6b" if evening else "#6fc3ff", "#ffd9a8" if evening else "#d6f1ff")
    c.vgradient(0, 110, w, h, "#2a8fc9", "#14507a")
    for x in range(0, w, 3):
        c.rect(x, 112 + (x * 7) % 5, x + 2, 113 + (x * 7) % 5, (255, 255, 255, 120))
    def block(x, width, height, style):
        wall, dark = WALLS[style]
        c.rect(x, 112 - height, x + width, 118, wall)
        for wy in range(112 - height + 8, 104, 14):
            for wx in range(x + 5, x + width - 8, 12):
                c.rect(wx, wy, wx + 6, wy + 8, "#5f87a6")
        c.rect(x, 108, x + width, 118, dark)
    if place in ("harbour", "camp"):
        for i in range(4):
            block(20 + i * 70, 56, 30 + (i * 17) % 25, 1)
        c.rect(0, 104, w, 112, "#8d6e63")
        c.polygon([(250, 108), (330, 108), (318, 122), (262, 122)], "#e53935")
        c.rect(286, 70, 289, 108, "#5d4037")
        if place == "camp":
            for i in range(3):
                c.polygon([(40 + i * 60, 104), (70 + i * 60, 70), (100 + i * 60, 104)], "#2e7d32")
            c.rect(230, 40, 233, 104, "#eeeeee")
            c.polygon([(233, 40), (266, 48), (233, 56)], "#e53935")
    elif place == "market":
        for i in range(5):
            block(10 + i * 74, 64, 40 + (i * 11) % 20, 3)
            for k in range(8):
                c.rect(10 + i * 74 + k * 8, 82, 14 + i * 74 + k * 8, 92, "#e53935" if k % 2 else "#fafafa")
    elif place == "bridge":
        for i in range(2):
            block(10 + i * 300, 60, 50, 0)
        c.rect(60, 70, 320, 80, "#9e9e9e")
        for x in (110, 190, 270):
            c.disc(x, 112, 32, "#8a8a8a")
            c.disc(x, 114, 24, "#2a8fc9")
    elif place == "station":
        c.rect(40, 50, 340, 112, WALLS[2][0])
        c.polygon([(30, 50), (190, 20), (350, 50)], "#5b6670")
        c.disc(190, 70, 16, "#fafafa")
        c.rect(189, 58, 191, 70, OUTLINE)
        c.rect(189, 69, 200, 71, OUTLINE)
        for x in range(60, 330, 40):
            c.rect(x, 84, x + 22, 112, "#5f87a6")
    elif place == "park":
        for i in range(4):
            x = 40 + i * 90
            c.rect(x - 2, 78, x + 2, 112, "#eeeeee")
            c.rect(x + 30, 78, x + 34, 112, "#eeeeee")
            c.polygon([(x - 14, 80), (x + 16, 56), (x + 46, 80)], "#3f8f76")
            c.disc(x + 70, 96, 14, "#43a047")
    elif place == "dam":
        c.polygon([(0, 60), (w, 60), (w, 112), (0, 112)], "#9e9e9e")
        for x in range(20, w, 60):
            c.rect(x, 70, x + 20, 112, "#7f8c96")
    else:
        for i in range(6):
            block(5 + i * 63, 54, 30 + rng.randint(0, 50), (n + i) % 4)
        if place == "oldtown":
            for i in range(6):
                x = 5 + i * 63
                c.polygon([(x - 4, 112 - 30 - (i * 13) % 30), (x + 27, 80 - (i * 13) % 30 - 24),
                           (x + 58, 112 - 30 - (i * 13) % 30)], ROOFS[0])
        if place == "hospital":
            c.rect(170, 24, 210, 36, "#e53935")
            c.rect(184, 10, 196, 50, "#e53935")
        if place == "rooftops":  # people waving from the flat tops
            for i in range(1, 6, 2):
                x = 5 + i * 63 + 24
                c.rect(x, 20, x + 6, 34, "#ffca28")
                c.disc(x + 3, 16, 4, "#ffe0b2")
        if place in ("quay", "laststand"):  # robots on the quay
            for x in (80, 250):
                c.rect(x, 86, x + 14, 108, "#b8322a")
                c.rect(x + 2, 78, x + 12, 86, "#7d2ab8")
        if place == "factory":
            for x in (60, 120):
                c.rect(x, 10, x + 14, 60, "#6d4c41")
    c.rect(0, 0, w, 3, (255, 255, 255, 90))
    c.write(UI / "levels" / f"level{n}.png")


def main():
    atlas()
    coin()
    stars()
    icons()
    logo()
    for n, place in enumerate(PLACES, start=1):
        picture(n, place)
    print("wrote", ATLAS.relative_to(ROOT), "and", UI.relative_to(ROOT))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the HUD counter's two icons: content/tex/icon_civilian.png (a waving person,
for rescue levels) and content/tex/icon_robot.png (a robot's head, for combat levels).

Drawn from simple shapes on a clear ground, so the icon reads at 48 pixels on any
background. Run: python3 tools/make_hud_icons.py
"""
import pathlib
import struct
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "content" / "tex"
SIZE = 48


def write_png(path, pixels):
    """pixels: rows from the top, each a list of (r, g, b, a)."""
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                     chunk(b"IEND", b""))


def canvas():
    return [[(0, 0, 0, 0) for _ in range(SIZE)] for _ in range(SIZE)]


def disc(px, cx, cy, r, color):
    for y in range(SIZE):
        for x in range(SIZE):
            if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                px[y][x] = color


def box(px, x0, y0, x1, y1, color):
    for y in range(max(0, y0), min(SIZE, y1)):
        for x in range(max(0, x0), min(SIZE, x1)):
            px[y][x] = color


def line(px, x0, y0, x1, y1, width, color):
    steps = 64
    for i in range(steps + 1):
        t = i / steps
        disc(px, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width / 2, color)


def civilian():
    px = canvas()
    skin, shirt, outline = (255, 211, 77, 255), (255, 176, 0, 255), (20, 50, 76, 255)
    disc(px, 24, 11, 8, outline)
    disc(px, 24, 11, 6.5, skin)
    line(px, 24, 20, 24, 34, 11, outline)   # body
    line(px, 24, 20, 24, 34, 8, shirt)
    line(px, 21, 22, 9, 8, 6, outline)      # the waving arm
    line(px, 21, 22, 9, 8, 3.5, shirt)
    line(px, 27, 23, 36, 31, 6, outline)
    line(px, 27, 23, 36, 31, 3.5, shirt)
    line(px, 21, 34, 17, 45, 6, outline)    # legs
    line(px, 27, 34, 31, 45, 6, outline)
    return px


def robot():
    px = canvas()
    metal, eye, outline = (232, 74, 60, 255), (255, 255, 255, 255), (40, 16, 16, 255)
    line(px, 24, 3, 24, 10, 3, outline)     # antenna
    disc(px, 24, 4, 3, outline)
    box(px, 7, 10, 41, 40, outline)         # head
    box(px, 9, 12, 39, 38, metal)
    box(px, 13, 18, 21, 25, eye)            # eyes
    box(px, 27, 18, 35, 25, eye)
    box(px, 16, 20, 19, 23, outline)
    box(px, 30, 20, 33, 23, outline)
    box(px, 14, 30, 34, 34, outline)        # mouth grille
    for x in range(17, 34, 4):
        box(px, x, 30, x + 1, 34, metal)
    box(px, 3, 18, 7, 30, outline)          # ears
    box(px, 41, 18, 45, 30, outline)
    box(px, 16, 40, 32, 46, outline)        # neck
    return px


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    write_png(OUT / "icon_civilian.png", civilian())
    write_png(OUT / "icon_robot.png", robot())


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""An RGBA canvas with the few drawing operations the texture and UI-art generators
need (rectangles, discs, polygons, gradients, soft noise), written out as PNG.
Standard library only; rows run from the top as in the PNG file."""
import math
import pathlib
import random
import struct
import zlib


def rgba(color, alpha=None):
    if isinstance(color, str):
        h = color.lstrip("#")
        v = [int(h[i:i + 2], 16) for i in range(0, len(h), 2)]
        if len(v) == 3:
            v.append(255)
    else:
        v = list(color) + ([255] if len(color) == 3 else [])
    if alpha is not None:
        v[3] = int(alpha)
    return tuple(v)


def mix(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


class Canvas:
    def __init__(self, width, height, fill=(0, 0, 0, 0)):
        self.w, self.h = width, height
        self.px = [list(rgba(fill)) for _ in range(width * height)]

    def blend(self, x, y, color, coverage=1.0):
        if not (0 <= x < self.w and 0 <= y < self.h) or coverage <= 0:
            return
        c = rgba(color)
        a = c[3] / 255 * min(1.0, coverage)
        d = self.px[y * self.w + x]
        out_a = a + d[3] / 255 * (1 - a)
        if out_a <= 0:
            return
        for i in range(3):
            d[i] = int(round((c[i] * a + d[i] * d[3] / 255 * (1 - a)) / out_a))
        d[3] = int(round(out_a * 255))

    def rect(self, x0, y0, x1, y1, color):
        for y in range(max(0, int(y0)), min(self.h, int(math.ceil(y1)))):
            for x in range(max(0, int(x0)), min(self.w, int(math.ceil(x1)))):
                self.blend(x, y, color)

    def vgradient(self, x0, y0, x1, y1, top, bottom):
        top, bottom = rgba(top), rgba(bottom)
        for y in range(max(0, int(y0)), min(self.h, int(y1))):
            c = mix(top, bottom, (y - y0) / max(1, (y1 - y0 - 1)))
            for x in range(max(0, int(x0)), min(self.w, int(x1))):
                self.blend(x, y, c)

    def disc(self, cx, cy, r, color, ring=None):
        """A filled disc with a soft edge; `ring` draws only a band that thick."""
        for y in range(int(cy - r - 2), int(cy + r + 2)):
            for x in range(int(cx - r - 2), int(cx + r + 2)):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                cov = min(1.0, max(0.0, r - d + 0.5))
                if ring is not None:
                    cov = min(cov, max(0.0, d - (r - ring) + 0.5))
                self.blend(x, y, color, cov)

    def polygon(self, pts, color, samples=3):
        """Fills a polygon (pixel coordinates), lightly anti-aliased by supersampling."""
        xs, ys = [p[0] for p in pts], [p[1] for p in pts]
        for y in range(max(0, int(min(ys))), min(self.h, int(max(ys)) + 1)):
            for x in range(max(0, int(min(xs))), min(self.w, int(max(xs)) + 1)):
                hits = 0
                for sy in range(samples):
                    for sx in range(samples):
                        if _inside(pts, x + (sx + 0.5) / samples, y + (sy + 0.5) / samples):
                            hits += 1
                if hits:
                    self.blend(x, y, color, hits / samples ** 2)

    def noise(self, x0, y0, x1, y1, amount, seed):
        rng = random.Random(seed)
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                d = self.px[y * self.w + x]
                k = 1 + (rng.random() - 0.5) * amount
                for i in range(3):
                    d[i] = max(0, min(255, int(d[i] * k)))

    def write(self, path):
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)
            for x in range(self.w):
                raw.extend(bytes(self.px[y * self.w + x]))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
        path = pathlib.Path(path)
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(png)


def _inside(pts, x, y):
    inside = False
    j = len(pts) - 1
    for i in range(len(pts)):
        xi, yi = pts[i]
        xj, yj = pts[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def star_points(cx, cy, outer, inner, points=5, turn=-math.pi / 2):
    pts = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = turn + math.pi * i / points
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts

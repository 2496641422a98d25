#!/usr/bin/env python3
"""A small glTF 2.0 writer and the low-poly shapes the model generators build from.

Shapes are made in the game's own axes (left-handed, y up, +z forward, +x right) and
flat-shaded: every face has its own corners, so the facets read at a distance. The
writer turns them into glTF's right-handed axes by mirroring x (the engine mirrors them
back on loading), and writes NAME.gltf with NAME.bin beside it. Standard library only.
"""
import json
import math
import pathlib
import struct


class Part:
    """Triangles of one material: positions, normals, uvs and indices. A face's normal
    is taken from its corners and turned to point away from `inside` when given."""

    def __init__(self, material):
        self.material = material
        self.pos, self.nrm, self.uv, self.idx = [], [], [], []
        # A part that must not show a skin's pattern samples one texel of it.
        self.fixed_uv = None

    def quad(self, a, b, c, d, uv=((0, 0), (1, 0), (1, 1), (0, 1)), inside=None):
        n = _facing(_normal(a, b, c), a, inside)
        base = len(self.pos)
        for p, t in zip((a, b, c, d), uv):
            t = self.fixed_uv or t
            self.pos.append(tuple(p))
            self.nrm.append(n)
            self.uv.append(tuple(t))
        self.idx += [base, base + 1, base + 2, base, base + 2, base + 3]

    def tri(self, a, b, c, uv=((0, 0), (1, 0), (0.5, 1)), inside=None):
        n = _facing(_normal(a, b, c), a, inside)
        base = len(self.pos)
        for p, t in zip((a, b, c), uv):
            t = self.fixed_uv or t
            self.pos.append(tuple(p))
            self.nrm.append(n)
            self.uv.append(tuple(t))
        self.idx += [base, base + 1, base + 2]


def _facing(n, corner, inside):
    if inside is not None and _dot(n, _sub(corner, inside)) < 0:
        return (-n[0], -n[1], -n[2])
    return n


def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def _normal(a, b, c):
    u, v = _sub(b, a), _sub(c, a)
    n = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
    length = math.sqrt(sum(x * x for x in n)) or 1.0
    return (n[0] / length, n[1] / length, n[2] / length)


def box(part, center, size, uv=None, top_scale=1.0, skip=()):
    """An axis-aligned box; `top_scale` shrinks the top face (a tapered block), `uv`
    maps every face to one rectangle (u0, v0, u1, v1) of the texture."""
    cx, cy, cz = center
    hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
    tx, tz = hx * top_scale, hz * top_scale
    lo = [(cx - hx, cy - hy, cz - hz), (cx + hx, cy - hy, cz - hz), (cx + hx, cy - hy, cz + hz), (cx - hx, cy - hy, cz + hz)]
    hi = [(cx - tx, cy + hy, cz - tz), (cx + tx, cy + hy, cz - tz), (cx + tx, cy + hy, cz + tz), (cx - tx, cy + hy, cz + tz)]
    r = _uv_rect(uv)
    faces = {
        "south": (lo[1], lo[0], hi[0], hi[1]),   # -z
        "north": (lo[3], lo[2], hi[2], hi[3]),   # +z
        "east": (lo[2], lo[1], hi[1], hi[2]),    # +x
        "west": (lo[0], lo[3], hi[3], hi[0]),    # -x
        "top": (hi[0], hi[3], hi[2], hi[1]),
        "bottom": (lo[0], lo[1], lo[2], lo[3]),
    }
    for name, (a, b, c, d) in faces.items():
        if name in skip:
            continue
        part.quad(a, b, c, d, r, inside=center)


def _uv_rect(uv):
    if uv is None:
        return ((0, 0), (1, 0), (1, 1), (0, 1))
    u0, v0, u1, v1 = uv
    return ((u0, v0), (u1, v0), (u1, v1), (u0, v1))


def _orient(axis, a, r):
    # Points of a ring about an axis ("y" default, "z" or "x").
    x, y = math.cos(a) * r, math.sin(a) * r
    if axis == "y":
        return (x, 0, y)
    if axis == "z":
        return (x, y, 0)
    return (0, x, y)


def _add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def _scale(v, s):
    return (v[0] * s, v[1] * s, v[2] * s)


def cylinder(part, center, radius, length, sides=8, axis="y", radius_top=None, caps=True):
    """A prism of `sides` faces along an axis, centred; `radius_top` makes a cone or a
    frustum."""
    rt = radius if radius_top is None else radius_top
    d = {"y": (0, 1, 0), "z": (0, 0, 1), "x": (1, 0, 0)}[axis]
    lo, hi = _add(center, _scale(d, -length / 2)), _add(center, _scale(d, length / 2))
    ring_lo = [_add(lo, _orient(axis, 2 * math.pi * i / sides, radius)) for i in range(sides)]
    ring_hi = [_add(hi, _orient(axis, 2 * math.pi * i / sides, rt)) for i in range(sides)]
    for i in range(sides):
        j = (i + 1) % sides
        a, b, c, e = ring_lo[i], ring_lo[j], ring_hi[j], ring_hi[i]
        part.quad(a, b, c, e, ((i / sides, 0), ((i + 1) / sides, 0), ((i + 1) / sides, 1), (i / sides, 1)), inside=center)
    if caps:
        for ring, end, sign in ((ring_lo, lo, -1), (ring_hi, hi, 1)):
            for i in range(sides):
                a, b = ring[i], ring[(i + 1) % sides]
                if rt == 0 and sign == 1:
                    continue
                part.tri(end, a, b, inside=_add(end, _scale(d, -sign)))


def sphere(part, center, radius, rings=4, sides=8, squash=(1, 1, 1)):
    """A faceted ball (squash scales it per axis)."""
    def at(ri, si):
        th = math.pi * ri / rings
        ph = 2 * math.pi * si / sides
        return (center[0] + radius * squash[0] * math.sin(th) * math.cos(ph), center[1] + radius * squash[1] * math.cos(th),
                center[2] + radius * squash[2] * math.sin(th) * math.sin(ph))
    for ri in range(rings):
        for si in range(sides):
            a, b, c, d = at(ri, si), at(ri, si + 1), at(ri + 1, si + 1), at(ri + 1, si)
            if ri == 0:
                tri = (a, c, d)
            elif ri == rings - 1:
                tri = (a, b, c)
            else:
                tri = None
            if tri:
                part.tri(*tri, inside=center)
            else:
                part.quad(a, b, c, d, inside=center)


def wedge(part, base_center, width, length, height, uv=None):
    """A ramp: full height at -z, down to nothing at +z (a hull's nose, a roof half)."""
    cx, cy, cz = base_center
    hw, hl = width / 2, length / 2
    a, b = (cx - hw, cy, cz - hl), (cx + hw, cy, cz - hl)
    c, d = (cx + hw, cy, cz + hl), (cx - hw, cy, cz + hl)
    e, f = (cx - hw, cy + height, cz - hl), (cx + hw, cy + height, cz - hl)
    r = _uv_rect(uv)
    inside = (cx, cy + height / 3, cz - hl / 3)
    part.quad(b, a, e, f, r, inside=inside)   # back
    part.quad(f, e, d, c, r, inside=inside)   # slope
    part.quad(a, b, c, d, r, inside=inside)   # bottom
    part.tri(a, d, e, inside=inside)          # left side
    part.tri(b, f, c, inside=inside)          # right side


def gable(part, center, width, length, height, uv=None):
    """A pitched roof: a ridge along z, `height` above its eaves at `center`."""
    cx, cy, cz = center
    hw, hl = width / 2, length / 2
    r = _uv_rect(uv)
    l0, l1 = (cx - hw, cy, cz - hl), (cx - hw, cy, cz + hl)
    r0, r1 = (cx + hw, cy, cz - hl), (cx + hw, cy, cz + hl)
    t0, t1 = (cx, cy + height, cz - hl), (cx, cy + height, cz + hl)
    inside = (cx, cy + height * 0.3, cz)
    for q in ((l0, l1, t1, t0), (r1, r0, t0, t1)):
        part.quad(*q, r, inside=inside)
    for t in ((l0, r0, t0), (r1, l1, t1)):
        part.tri(*t, ((r[0][0], r[0][1]), (r[1][0], r[1][1]), ((r[0][0] + r[1][0]) / 2, r[2][1])), inside=inside)


def _dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


class Model:
    """Nodes (name, parent, translation, parts) and materials, written as one glTF."""

    def __init__(self):
        self.materials = {}   # name -> (rgba, image or None)
        self.images = []
        self.nodes = []       # dicts: name, parent, t, parts
        self.animations = []  # (name, {node name: [(seconds, Euler degrees)]})

    def material(self, name, color, image=None):
        rgba = _rgba(color)
        self.materials[name] = (rgba, image)
        if image and image not in self.images:
            self.images.append(image)
        return name

    def node(self, name, parent=None, t=(0, 0, 0)):
        n = {"name": name, "parent": parent, "t": tuple(t), "parts": {}}
        self.nodes.append(n)
        return n

    def animation(self, name, tracks):
        """A node animation ("clip") of linear rotation keys: {node name: [(seconds,
        (x, y, z) Euler degrees in the game's axes, as the animation graphs write them)]}."""
        for node in tracks:
            if node not in [n["name"] for n in self.nodes]:
                raise ValueError(f"animation {name}: no node {node}")
        self.animations.append((name, tracks))

    @staticmethod
    def part(node, material):
        return node["parts"].setdefault(material, Part(material))

    @staticmethod
    def accent(node, material, uv=(0.25, 0.5)):
        """A part on a skinned node that keeps its own colour: it samples the skin's
        light stripe (the skins are bands of a colour and near-white)."""
        p = Model.part(node, material)
        p.fixed_uv = uv
        return p

    def write(self, path):
        path = pathlib.Path(path)
        blob = bytearray()
        views, accessors, meshes = [], [], []
        mat_names = list(self.materials)

        def add_view(data, target):
            while len(blob) % 4:
                blob.append(0)
            view = {"buffer": 0, "byteOffset": len(blob), "byteLength": len(data)}
            if target:
                view["target"] = target
            views.append(view)
            blob.extend(data)
            return len(views) - 1

        def add_accessor(values, kind, comp, target=True):
            flat = [c for v in values for c in (v if isinstance(v, tuple) else (v,))]
            fmt = "<%d%s" % (len(flat), "f" if comp == 5126 else "I")
            view = add_view(struct.pack(fmt, *flat), (34962 if comp == 5126 else 34963) if target else None)
            acc = {"bufferView": view, "componentType": comp, "count": len(values), "type": kind}
            if kind == "VEC3" and values:
                acc["min"] = [min(v[i] for v in values) for i in range(3)]
                acc["max"] = [max(v[i] for v in values) for i in range(3)]
            accessors.append(acc)
            return len(accessors) - 1

        gnodes = []
        for n in self.nodes:
            g = {"name": n["name"]}
            tx, ty, tz = n["t"]
            if (tx, ty, tz) != (0, 0, 0):
                g["translation"] = [-tx, ty, tz]
            prims = []
            for mat, p in n["parts"].items():
                if not p.idx:
                    continue
                pos = [(-x, y, z) for x, y, z in p.pos]
                nrm = [(-x, y, z) for x, y, z in p.nrm]
                uv = [(u, 1 - v) for u, v in p.uv]  # glTF's v runs down the image
                idx = []
                for t in range(0, len(p.idx), 3):
                    i0, i1, i2 = p.idx[t:t + 3]
                    # Front faces wind counter-clockwise in glTF's right-handed axes.
                    if _dot(_normal(pos[i0], pos[i1], pos[i2]), nrm[i0]) < 0:
                        i1, i2 = i2, i1
                    idx += [i0, i1, i2]
                prims.append({"attributes": {"POSITION": add_accessor(pos, "VEC3", 5126),
                                             "NORMAL": add_accessor(nrm, "VEC3", 5126),
                                             "TEXCOORD_0": add_accessor(uv, "VEC2", 5126)},
                              "indices": add_accessor(idx, "SCALAR", 5125),
                              "material": mat_names.index(mat)})
            if prims:
                meshes.append({"name": n["name"], "primitives": prims})
                g["mesh"] = len(meshes) - 1
            gnodes.append(g)
        index = {n["name"]: i for i, n in enumerate(self.nodes)}
        roots = []
        for i, n in enumerate(self.nodes):
            if n["parent"] is None:
                roots.append(i)
            else:
                gnodes[index[n["parent"]]].setdefault("children", []).append(i)
        animations = []
        for name, tracks in self.animations:
            samplers, channels = [], []
            for node, keys in tracks.items():
                times = [float(t) for t, _ in keys]
                rotations = [_gltf_quat(_euler_quat(e)) for _, e in keys]
                inp = add_accessor(times, "SCALAR", 5126, target=False)
                accessors[inp]["min"], accessors[inp]["max"] = [min(times)], [max(times)]
                samplers.append({"input": inp, "output": add_accessor(rotations, "VEC4", 5126, target=False),
                                 "interpolation": "LINEAR"})
                channels.append({"sampler": len(samplers) - 1, "target": {"node": index[node], "path": "rotation"}})
            animations.append({"name": name, "samplers": samplers, "channels": channels})
        materials, textures = [], []
        for name in mat_names:
            rgba, image = self.materials[name]
            pbr = {"baseColorFactor": rgba, "metallicFactor": 0.0, "roughnessFactor": 0.9}
            if image:
                textures.append({"source": self.images.index(image), "sampler": 0})
                pbr["baseColorTexture"] = {"index": len(textures) - 1}
            materials.append({"name": name, "pbrMetallicRoughness": pbr})
        doc = {
            "asset": {"version": "2.0", "generator": "Bayguard tools/" + pathlib.Path(__file__).name},
            "scene": 0,
            "scenes": [{"nodes": roots}],
            "nodes": gnodes,
            "meshes": meshes,
            "materials": materials,
            "accessors": accessors,
            "bufferViews": views,
            "buffers": [{"uri": path.stem + ".bin", "byteLength": len(blob)}],
        }
        if animations:
            doc["animations"] = animations
        if textures:
            doc["textures"] = textures
            doc["images"] = [{"uri": img} for img in self.images]
            doc["samplers"] = [{"magFilter": 9728, "minFilter": 9728}]
        path.parent.mkdir(parents=True, exist_ok=True)
        path.with_suffix(".bin").write_bytes(bytes(blob))
        path.write_text(json.dumps(doc, separators=(",", ":")) + "\n")


def _axis_angle(axis, degrees):
    h = math.radians(degrees) / 2
    return (axis[0] * math.sin(h), axis[1] * math.sin(h), axis[2] * math.sin(h), math.cos(h))


def _qmul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz)


def _euler_quat(e):
    """The game's rotation of Euler degrees (x, y, z): about y, then x, then z."""
    x, y, z = e
    return _qmul(_qmul(_axis_angle((0, 1, 0), y), _axis_angle((1, 0, 0), x)), _axis_angle((0, 0, 1), z))


def _gltf_quat(q):
    """A rotation in the game's axes as glTF writes it: mirroring x turns (x, y, z, w)
    into (x, -y, -z, w)."""
    x, y, z, w = q
    return (round(x, 6), round(-y, 6), round(-z, 6), round(w, 6))


def _rgba(color):
    if isinstance(color, str):
        h = color.lstrip("#")
        vals = [int(h[i:i + 2], 16) / 255 for i in range(0, len(h), 2)]
        if len(vals) == 3:
            vals.append(1.0)
        return [round(v, 4) for v in vals]
    return list(color) + ([1.0] if len(color) == 3 else [])


def read_nodes(path):
    """The node tree of a written (or an artist's) .gltf in the game's axes:
    [(name, parent name or None, (x, y, z), has_mesh)], for scenes that rebuild it as
    objects."""
    doc = json.loads(pathlib.Path(path).read_text())
    nodes = doc.get("nodes", [])
    parent = {}
    for i, n in enumerate(nodes):
        for c in n.get("children", []):
            parent[c] = i
    out = []
    for i, n in enumerate(nodes):
        t = n.get("translation", [0, 0, 0])
        out.append((n.get("name", f"node{i}"), nodes[parent[i]].get("name") if i in parent else None,
                    (-t[0], t[1], t[2]), "mesh" in n))
    return out

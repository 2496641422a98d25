#!/usr/bin/env python3
"""Dresses the level scene in its models: a pass over the finished scene that swaps the
stand-in boxes of the player's forms, the enemy robots, the civilians and the rescue
camp for the glTF models of content/models/ (written by tools/make_models.py), then
lets city_dressing.py dress the city.

Only visuals change: every object that a component, a test or a replay names keeps its
path, components and colliders. A joint object of a rig (named after a model node, such
as "leftArm") loses its plain box children and draws the node's mesh itself.
"""
import pathlib

import city_dressing
import effects
from gltf_writer import read_nodes

ROOT = pathlib.Path(__file__).resolve().parent.parent
MODELS = ROOT / "content" / "models"
WHITE = {"color": "#ffffff"}

# Form rigs: (path, model, {node: material}); nodes not listed draw in the model's colours.
RIGS = [
    ("/Player/JetSki", "jetski", {"hull": "mat/jetski", "rider": "mat/robot"}),
    ("/Player/Aircraft", "aircraft", {"body": "mat/jetski"}),
    ("/Player/Robot", "robot", {"body": "mat/robot", "head": "mat/robot", "leftArm": "mat/robot", "rightArm": "mat/robot"}),
    ("/Player/Transformer", "transformer", {"shell": "mat/jetski", "arms": "mat/robot", "head": "mat/robot"}),
]


def _is_box_part(o):
    comps = o.get("components", [])
    return (len(comps) == 1 and comps[0].get("type") == "MeshRenderer" and not o.get("children")
            and comps[0].get("mesh") in ("box", "sphere", "capsule", "cylinder"))


def _find(objects, path):
    parts = [p for p in path.split("/") if p]
    level = objects
    found = None
    for p in parts:
        found = next((o for o in level if o["name"] == p), None)
        if found is None:
            return None
        level = found.get("children", [])
    return found


def _walk(o):
    yield o
    for c in o.get("children", []):
        yield from _walk(c)


def _renderer(mesh, material=None):
    return {"type": "MeshRenderer", "mesh": mesh, "material": material or WHITE}


def dress_rig(root, model, materials):
    """Turns the rig under `root` into the model's node tree: a node already there as a
    joint object draws its mesh; a node that is missing is added under its parent (or
    the rig's root)."""
    nodes = read_nodes(MODELS / f"{model}.gltf")
    by_name = {o["name"]: o for o in _walk(root) if o is not root}
    for name, parent, t, has_mesh in nodes:
        o = by_name.get(name)
        if o is None:
            holder = by_name.get(parent, root) if parent else root
            o = {"name": name, "position": list(t)}
            holder.setdefault("children", []).append(o)
            by_name[name] = o
        o["children"] = [c for c in o.get("children", []) if not _is_box_part(c)]
        if not o["children"]:
            del o["children"]
        if has_mesh:
            o.setdefault("components", []).append(_renderer(f"models/{model}#{name}", materials.get(name)))
    # The boxes the model replaces at the rig's top level go too.
    root["children"] = [c for c in root.get("children", []) if not _is_box_part(c)]


def _figure(o, k, seated):
    """A civilian's Body and Head children become the civilian model's pieces."""
    for c in o.get("children", []):
        if c["name"] == "Body":
            c.pop("scale", None)
            c["components"] = [_renderer(f"models/civilians#{'sit' if seated else 'stand'}{k}")]
        elif c["name"] == "Head":
            c.pop("scale", None)
            c["components"] = [_renderer(f"models/civilians#head{k}")]


def dress_people(objects):
    k = 0
    for top in objects:
        for o in _walk(top):
            names = [c["name"] for c in o.get("children", [])]
            if "Body" not in names or "Head" not in names:
                continue
            k = k % 4 + 1
            _figure(o, k, seated=o.get("tag") != "Walker")


def dress_enemies(objects):
    for top in objects:
        for o in _walk(top):
            if o.get("tag") == "Enemy":
                dress_rig(o, "enemy", {})


def dress_camp(objects):
    """The tent camp stands at the camp's place for good (under /CampSite, which is always
    on); /Camp is the marker shown while a civilian is aboard: a green arrow over it."""
    camp, site = _find(objects, "/Camp"), _find(objects, "/CampSite")
    if not camp or not site:
        return
    for c in camp.get("children", []):
        if c["name"] == "Tent":
            c.pop("scale", None)
            c["position"] = [0, 7, 4.5]
            c["components"] = [_renderer("models/props#arrow")]
    site.setdefault("children", []).append({"name": "Tents", "position": list(camp["position"]), "components": [
        _renderer("models/camp#camp")], "children": [
        {"name": "flag", "position": [3.0, 3.75, 5.3], "components": [_renderer("models/camp#flag")]}]})


LOOKS = ("color", "startSize", "additive", "growth")


def _restyle(o, preset):
    """Gives an effect the preset's look (colour, size, blend) and keeps its timing,
    which the gameplay code tunes."""
    for c in o.get("components", []):
        if c.get("type") == "ParticleEffect":
            for k in LOOKS:
                if k in preset:
                    c[k] = preset[k]


def dress_effects(objects):
    for top in objects:
        for o in _walk(top):
            if o["name"] == "Muzzle":
                _restyle(o, effects.muzzle_flash())
            elif o["name"] == "Shot":
                _restyle(o, effects.tracer())
            elif o["name"] == "Impact":
                _restyle(o, effects.impact())
    ski = _find(objects, "/Player/JetSki")
    if ski:
        ski.setdefault("children", []).append(
            {"name": "Wake", "position": [0, 0.15, -1.3], "rotation": [-25, 180, 0], "components": [effects.wake()]})
    rig = _find(objects, "/Player/Transformer")
    if rig:
        rig.setdefault("children", []).append(
            {"name": "Flash", "position": [0, 1.2, 0], "components": [effects.transform_flash()]})
    camp = _find(objects, "/CampSite/Tents")
    if camp:
        camp.setdefault("children", []).append(
            {"name": "Campfire", "position": [-1.2, 0.3, 6.8], "rotation": [-90, 0, 0],
             "components": [effects.smoke(rate=5, startSize=0.6, startLifetime=2.0)]})


def dress_sounds(objects):
    # The blast of an enemy's death gets its own explosion, apart from "target neutralised".
    blast = _find(objects, "/Audio/Blast")
    for c in (blast or {}).get("components", []):
        if c.get("type") == "AudioSource":
            c["clip"] = "sfx/explosion"


FORM_ICONS = {"Fly": "ui/icon_aircraft", "Robot": "ui/icon_robot", "JetSki": "ui/icon_jetski", "ChangeToJetski": "ui/icon_jetski"}


def dress_controls(objects):
    """Form icons on the buttons that change form, to the left of their labels."""
    controls = _find(objects, "/Canvas/HUD/Controls")
    for panel in (controls or {}).get("children", []):
        for b in panel.get("children", []):
            icon = FORM_ICONS.get(b["name"])
            if not icon or not any(c.get("type") == "Button" for c in b.get("components", [])):
                continue
            for c in b.get("children", []):
                if c["name"] == "Label":
                    c["rect"] = dict(c["rect"], pos=[24, 0], size=[-48, 0])
            b.setdefault("children", []).append({"name": "Icon", "rect": {
                "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0.5, 0.5], "pos": [30, 0], "size": [50, 50]},
                "components": [{"type": "Image", "sprite": icon, "color": "#ffffff", "raycastTarget": False}]})


def dress(scene):
    objects = scene["objects"]
    for path, model, materials in RIGS:
        root = _find(objects, path)
        if root:
            dress_rig(root, model, materials)
    dress_enemies(objects)
    dress_people(objects)
    dress_camp(objects)
    dress_effects(objects)
    dress_sounds(objects)
    dress_controls(objects)
    city_dressing.dress(objects)

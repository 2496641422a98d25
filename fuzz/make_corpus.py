#!/usr/bin/env python3
"""Writes the fuzzers' seed corpora (fuzz/corpus/HARNESS/) from the game's own files.

Run from anywhere: python3 fuzz/make_corpus.py. The seeds are the smaller scenes of
content/ and tests/, every replay of tests/, every animation graph, and each sound
definition of content/audio/ on its own, and the smaller sound files of content/. Inputs the fuzzers find are added beside them
by the fuzzers themselves; this script only replaces the seeds it wrote (seed-*).
"""
import glob
import hashlib
import json
import os

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
corpus = os.path.join(root, "fuzz", "corpus")
MAX_SCENE = 80_000  # bytes; the level scene itself is too large to mutate quickly


def write(harness, text):
    data = text if isinstance(text, bytes) else text.encode()
    d = os.path.join(corpus, harness)
    os.makedirs(d, exist_ok=True)
    name = "seed-" + hashlib.sha1(data).hexdigest()[:16]
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


def clear(harness):
    for f in glob.glob(os.path.join(corpus, harness, "seed-*")):
        os.remove(f)


def files(*patterns):
    out = []
    for p in patterns:
        out += glob.glob(os.path.join(root, p), recursive=True)
    return sorted(set(out))


for h in ("scene", "replay", "anim_graph", "sound", "sound_file"):
    clear(h)

for f in files("content/scenes/*.json", "content/levels/*.json", "tests/**/*.json"):
    text = open(f).read()
    if len(text) > MAX_SCENE or "replay" in os.path.basename(f):
        continue
    try:
        doc = json.loads(text)
    except ValueError:
        continue
    if isinstance(doc, dict) and doc.get("format") == "bayguard-scene/1":
        write("scene", text)

for f in files("tests/**/*replay*.json"):
    write("replay", open(f).read())

for f in files("content/anim/*.json", "tests/**/anim/*.json"):
    write("anim_graph", open(f).read())

for f in files("content/audio/*.json"):
    doc = json.load(open(f))
    for definition in doc.get("clips", {}).values():
        write("sound", json.dumps(definition, indent=1))

MAX_SOUND = 12_000  # bytes: the short clicks and blips, quick to mutate
for f in files("content/sfx/*.wav", "content/sfx/*.ogg", "content/music/*.ogg"):
    if os.path.getsize(f) <= MAX_SOUND:
        write("sound_file", open(f, "rb").read())

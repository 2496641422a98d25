#!/usr/bin/env bash
# Bakes the navigation mesh of every scene of the scene list and ships it in
# content/navmeshes, so that a player's first launch loads it instead of baking (each
# file is named by the key of the geometry and settings it was baked from). Run it after
# a change to a level's walkable geometry or to the bake; rules.shipped_navmeshes fails
# until then.
# Usage: tools/ship_navmeshes.sh [BINARY]   (default build/release/app/bayguard)
set -eu
src="$(cd "$(dirname "$0")/.." && pwd)"
bin="${1:-$src/build/release/app/bayguard}"
out="$src/content/navmeshes"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
rm -rf "$out"  # what is shipped now must not stand in for a bake
mkdir -p "$work/navmeshes"
for scene in $(python3 -c "import json,sys; print(' '.join(s['name'] for s in json.load(open(sys.argv[1]))['scenes']))" "$src/content/scenes.json"); do
  "$bin" --headless --scene "$scene" --frames 1 --data-dir "$work/$scene" 2>/dev/null
  if [ -d "$work/$scene/navcache" ]; then cp "$work/$scene/navcache/"*.navmesh "$work/navmeshes/"; fi
done
mv "$work/navmeshes" "$out"
ls "$out"

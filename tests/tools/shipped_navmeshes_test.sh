#!/usr/bin/env bash
# The navigation meshes shipped in content/navmeshes are those of today's scenes: a first
# launch of every scene of the scene list (no cache yet) loads its shipped mesh and bakes
# nothing, and no shipped file is left over from geometry that is gone.
# Usage: shipped_navmeshes_test.sh BINARY SOURCE_DIR
set -u
bin="$1"; src="$2"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
status=0
used=""
for scene in $(python3 -c "import json,sys; print(' '.join(s['name'] for s in json.load(open(sys.argv[1]))['scenes']))" "$src/content/scenes.json"); do
  "$bin" --headless --scene "$scene" --frames 1 --data-dir "$work/$scene" 2>"$work/$scene.log"
  if grep -q "nav: baked" "$work/$scene.log"; then
    echo "FAIL: $scene bakes its navigation mesh on a first launch: run tools/ship_navmeshes.sh and commit content/navmeshes" >&2
    grep "nav:" "$work/$scene.log" >&2
    status=1
  fi
  used="$used $(sed -nE 's/.*nav: loaded the shipped mesh of .*\((.*\.navmesh)\)$/\1/p' "$work/$scene.log")"
done
for f in "$src"/content/navmeshes/*.navmesh; do
  [ -e "$f" ] || continue
  case " $used " in *" $(basename "$f") "*) ;; *)
    echo "FAIL: content/navmeshes/$(basename "$f") belongs to no scene of today: run tools/ship_navmeshes.sh" >&2
    status=1 ;;
  esac
done
exit $status

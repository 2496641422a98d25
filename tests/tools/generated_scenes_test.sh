#!/usr/bin/env bash
# Every generated scene file is what its generator writes today: each generator in tools/
# writes into a scratch folder (--out) and the result must equal the committed file.
# Usage: generated_scenes_test.sh SOURCE_DIR
set -u
src="$1"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
status=0
check() {  # GENERATOR FILE...: the files the generator wrote into $work/GENERATOR
  local gen="$1"; shift
  for f in "$@"; do
    if ! cmp -s "$work/$gen/$f" "$src/content/scenes/$f"; then
      echo "FAIL: content/scenes/$f differs from what tools/$gen.py writes; run tools/$gen.py and commit both" >&2
      diff <(head -c 200000 "$src/content/scenes/$f") <(head -c 200000 "$work/$gen/$f") | head -20 >&2
      status=1
    fi
  done
}
mkdir -p "$work/make_gameplay" "$work/make_frontend"
python3 "$src/tools/make_gameplay.py" --out "$work/make_gameplay/GamePlay.json" >/dev/null ||
  { echo "FAIL: tools/make_gameplay.py did not run" >&2; exit 1; }
python3 "$src/tools/make_frontend.py" --out "$work/make_frontend" >/dev/null ||
  { echo "FAIL: tools/make_frontend.py did not run" >&2; exit 1; }
check make_gameplay GamePlay.json
check make_frontend Tap_to_play.json MainMenu.json LevelSelect.json VehicleSelection.json
exit $status

#!/usr/bin/env bash
# W pressed during the boarding shot of level 1 and held on after it: the jet ski stays
# where the shot put it. Plays the good driver's level-1 replay up to the boarding, then
# holds W (the replay's own driving after the boarding is left out).
# Usage: held_through_cutscene_test.sh BINARY FIXTURES
set -u
bin="$1"; fixtures="$2"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# A player past the tutorial: level 1 goes from its cutscene straight to its own panel.
for d in a b d; do "$bin" store set tutorialDone 1 --data-dir "$work/$d" >/dev/null || fail "cannot store tutorialDone"; done
"$bin" --headless --scene GamePlay --data-dir "$work/a" --replay "$fixtures/gameplay_level1.replay.json" \
  --until '\] pick$' --seconds 40 2>"$work/first" || fail "the replay never boards the civilian"
pick="$(grep -m1 '\] pick$' "$work/first" | sed -E 's/^\[f=([0-9]+) .*/\1/')"
python3 - "$fixtures/gameplay_level1.replay.json" "$pick" "$work/held.json" <<'PY'
import json, sys
events, pick, out = json.load(open(sys.argv[1])), int(sys.argv[2]), sys.argv[3]
kept = [e for e in events if e.get("frame", 0) <= pick]
spot = "/Levels/L1/Spots/Pick1Ski:Transform.position"
ski = "/Player/JetSki:Transform.position"
kept += [{"frame": pick + 20, "key": "W", "down": True},
         {"frame": pick + 40, "inspect": spot}, {"frame": pick + 40, "inspect": ski},
         {"frame": pick + 60 * 4, "inspect": ski}, {"frame": pick + 60 * 4, "inspect": "/Canvas/HUD/Controls:CanvasGroup.alpha"}]
json.dump(kept, open(out, "w"))
PY
"$bin" --headless --scene GamePlay --data-dir "$work/b" --replay "$work/held.json" --seconds 25 2>"$work/log"
spot="$(grep -m1 'inspect /Levels/L1/Spots/Pick1Ski:Transform.position' "$work/log" | sed 's/.*= //')"
mapfile -t ski < <(grep 'inspect /Player/JetSki:Transform.position' "$work/log" | sed 's/.*= //')
[ -n "$spot" ] && [ "${#ski[@]}" = 2 ] || fail "the positions were not inspected: $(tail -5 "$work/log")"
grep -q 'CanvasGroup.alpha = 1.0$' "$work/log" || fail "the controls were not back 4 s after the boarding"
[ "${ski[0]}" = "$spot" ] || fail "during the shot the ski is at ${ski[0]}, not at its spot $spot"
[ "${ski[1]}" = "$spot" ] || fail "W held through the shot drove the ski to ${ski[1]} from $spot"
echo "PASS the ski stayed at $spot with W held"

#!/usr/bin/env bash
# One rescue through the game program: the jet ski coasts to rest beside the civilian,
# boards them, drives on to the camp and coasts to rest there; the delivery wins level 1.
# Usage: rescue_run_test.sh BINARY FIXTURES
set -u
bin="$1"; fixtures="$2"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
at() { grep -m1 -- "$1" "$work/log" | sed -E 's/^\[f=[0-9]+ t=([0-9.]+)\].*/\1/'; }
near() { awk -v a="$1" -v b="$2" -v d="$3" 'BEGIN { x = b - a - d; exit !(x > -0.05 && x < 0.05) }'; }

"$bin" --headless --scene-file "$fixtures/rescue_level.json" --data-dir "$work/d" --replay "$fixtures/rescue_one.json" \
  --until 'analytics: GameCompleted_1' --seconds 30 2>"$work/log" || fail "no victory: $(grep -v collison "$work/log" | tail -8)"
pick="$(at '] pick$')"; seated="$(at '] self id: 1$')"; drop="$(at '] drop$')"
counted="$(at '] obj: 1$')"; won="$(at 'analytics: GameCompleted_1$')"
[ -n "$pick" ] || fail "the civilian was never picked up"
[ -n "$drop" ] || fail "the civilian was never dropped at the camp"
near "$pick" "$seated" 1.8 || fail "seated at $seated, not 1.8 s after the pick-up at $pick"
near "$drop" "$counted" 3.3 || fail "task counted at $counted, not 3.3 s after the drop at $drop"
near "$counted" "$won" 2.0 || fail "won at $won, not 2 s after the task at $counted"
grep -q 'inspect /Level:LevelManager.Objectives = 1$' "$work/log" || fail "the task was counted before the thanks"
grep -q "col: JetSki" "$work/log" || fail "the camp did not log its arrival"
[ "$(grep -c 'inspect /Canvas/Done:Text.text = ' "$work/log")" = 2 ] || fail "the HUD counter was not read twice"
grep -q 'inspect /Canvas/Done:Text.text = "0"$' "$work/log" || fail "the HUD counter did not start at 0"
grep -q 'inspect /Canvas/Done:Text.text = "1"$' "$work/log" || fail "the HUD counter did not show the delivery"
[ "$("$bin" store get coins --data-dir "$work/d" 2>/dev/null)" = "200" ] || fail "the win did not pay 200 coins"
echo "PASS rescue at $pick, drop at $drop, won at $won"

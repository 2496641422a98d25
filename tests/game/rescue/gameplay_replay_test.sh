#!/usr/bin/env bash
# Level 1 of the real level scene, won through the game program by a replay of a good
# driver's inputs only (the instruction's button and the on-screen axes; no shortcut key).
# The replay is the good driver's own record: when the level scene changes, rewrite it with
#   BAYGUARD_WRITE_REPLAY=DIR test_rescue_level_drive --gtest_filter='*EveryRescueLevel'
# and copy DIR/rescue_level1.replay.json here as gameplay_level1.replay.json.
# Usage: gameplay_replay_test.sh BINARY FIXTURES
set -u
bin="$1"; fixtures="$2"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# A player past the tutorial: level 1 goes from its cutscene straight to its own panel.
for d in a b d; do "$bin" store set tutorialDone 1 --data-dir "$work/$d" >/dev/null || fail "cannot store tutorialDone"; done
"$bin" --headless --scene GamePlay --data-dir "$work/d" --replay "$fixtures/gameplay_level1.replay.json" \
  --until 'analytics: GameCompleted_1' --seconds 60 2>"$work/log" || fail "level 1 not won: $(grep -v collison "$work/log" | tail -8)"
grep -q '\] pick$' "$work/log" || fail "the civilian never boarded"
grep -q '\] drop$' "$work/log" || fail "the civilian never reached the camp"
if grep -q 'key' "$fixtures/gameplay_level1.replay.json"; then fail "the replay presses keys"; fi
echo "PASS $(grep -m1 'GameCompleted_1' "$work/log")"

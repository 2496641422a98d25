#!/usr/bin/env bash
# Whole levels through the game program: a won level pays and advances the stored
# progress; a timed level left alone is lost when its clock reaches 00:00.
# Usage: level_run_test.sh BINARY FIXTURES CASE
set -u
bin="$1"; fixtures="$2"; case="$3"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
clock() { sed -E 's/^\[f=[0-9]+ t=([0-9.]+)\].*/\1/'; }

case "$case" in
win)
  "$bin" --headless --scene GamePlay --data-dir "$work/d" --replay "$fixtures/win_level_one.json" \
    --until 'analytics: GameCompleted_1' --seconds 20 2>"$work/log" || fail "no victory: $(tail -5 "$work/log")"
  started="$(grep -m1 'analytics: GameStarted_1$' "$work/log" | clock)"
  completed="$(grep -m1 'analytics: GameCompleted_1$' "$work/log" | clock)"
  [ -n "$started" ] || fail "no GameStarted_1"
  pressed=1.0
  awk -v a="$pressed" -v b="$completed" 'BEGIN { d = b - a; exit !(d > 1.9 && d < 2.1) }' ||
    fail "victory at $completed, not two seconds after the key at $pressed"
  list="$("$bin" store list --data-dir "$work/d")" || fail "store list"
  echo "$list" | grep -qx 'coins = 200' || fail "coins: $list"
  echo "$list" | grep -qx 'level = 2' || fail "level: $list"
  grep -q '"event":"GameCompleted_1"' "$work/d/analytics.jsonl" || fail "analytics file: $(cat "$work/d/analytics.jsonl")"
  ;;
timeout)
  "$bin" --headless --scene-file "$fixtures/levels.json" --data-dir "$work/d" --replay "$fixtures/close_instruction.json" \
    --until 'analytics: GameFailed_2' --seconds 40 2>"$work/log" || fail "no defeat: $(tail -5 "$work/log")"
  grep -q 'analytics: GameCompleted_' "$work/log" && fail "a lost level paid out"
  failed="$(grep -m1 'analytics: GameFailed_2$' "$work/log" | clock)"
  # The game clock stands at 0 behind the panel; the 20-second clock shows 00:00 twenty
  # seconds after the panel closes and the outcome follows two seconds after that.
  awk -v t="$failed" 'BEGIN { exit !(t > 21.9 && t < 22.1) }' || fail "lost at $failed, not at 22"
  [ "$("$bin" store get coins --data-dir "$work/d" 2>/dev/null)" = "" ] || fail "coins were stored"
  ;;
clock75)
  # A 75-second level shows its whole time behind the panel and is lost 75 + 2 seconds
  # after the panel closes (the game clock stands at 0 until then; one second is left
  # 74.5 seconds into play).
  "$bin" --headless --scene-file "$fixtures/timed_75.json" --data-dir "$work/d" --replay "$fixtures/timed_75.replay.json" \
    --until 'analytics: GameFailed_1' --seconds 90 2>"$work/log" || fail "no defeat: $(tail -5 "$work/log")"
  grep -q 'inspect /Canvas/Timer/Text:Text.text = "01:15"' "$work/log" || fail "panel clock: $(grep inspect "$work/log")"
  grep -q 'inspect /Canvas/Timer/Text:Text.text = "00:00"' "$work/log" && fail "00:00 before the end: $(grep inspect "$work/log")"
  grep -q 'inspect /Canvas/Timer/Text:Text.text = "00:01"' "$work/log" || fail "one second left at 74.5: $(grep inspect "$work/log")"
  failed="$(grep -m1 'analytics: GameFailed_1$' "$work/log" | clock)"
  awk -v t="$failed" 'BEGIN { exit !(t > 76.9 && t < 77.1) }' || fail "lost at $failed, not 77 s after the panel closed"
  ;;
bad_start_level)
  "$bin" --headless --scene-file "$fixtures/start_level_13.json" --data-dir "$work/d" --seconds 1 2>"$work/log"
  rc=$?
  [ "$rc" = 2 ] || fail "exit $rc, not 2: $(cat "$work/log")"
  n="$(grep -c 'start_level_13.json: /objects/0/components/0/StartLevel: StartLevel 13 is not a level: the level table has 12 records (1..12)' "$work/log")"
  [ "$n" = 1 ] || fail "expected the one message, got: $(cat "$work/log")"
  ;;
*) fail "unknown case $case" ;;
esac
echo "PASS $case"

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
  # The clock's first tick comes at once, so 00:00 shows 19 s after the panel closes;
  # the outcome follows two seconds later.
  awk -v t="$failed" 'BEGIN { exit !(t > 20.9 && t < 21.1) }' || fail "lost at $failed, not at 21"
  [ "$("$bin" store get coins --data-dir "$work/d" 2>/dev/null)" = "" ] || fail "coins were stored"
  ;;
*) fail "unknown case $case" ;;
esac
echo "PASS $case"

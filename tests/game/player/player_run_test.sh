#!/usr/bin/env bash
# The level scene in the game program: the jet ski drives off while "Forward" is held,
# turns into the robot from its panel's button, takes off as the aircraft (Q) and comes
# down on the water as the jet ski again from the aircraft's jet ski button.
# Usage: player_run_test.sh BINARY REPLAY
set -u
bin="$1"; replay="$2"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A player who has been through level 1's tutorial already.
"$bin" store set tutorialDone 1 --data-dir "$work/d" >/dev/null || fail "store set"
"$bin" --headless --scene GamePlay --replay "$replay" --data-dir "$work/d" --seconds 18 2>"$work/log" ||
  fail "the run failed: $(tail -5 "$work/log")"
grep -q 'hook error\|NullReference\|reference to a destroyed' "$work/log" && fail "errors: $(grep -m3 'error' "$work/log")"

# The n-th value the log shows for an inspected field.
value() { grep -F "inspect $1 = " "$work/log" | sed -n "${2}p" | sed 's/.* = //'; }
expect() { [ "$(value "$1" "$2")" = "$3" ] || fail "$1 (#$2) is $(value "$1" "$2"), not $3"; }

at_start="$(value /Player/JetSki:Transform.position 1)"
driven="$(value /Player/JetSki:Transform.position 2)"
[ -n "$at_start" ] && [ -n "$driven" ] || fail "no jet ski positions: $(grep inspect "$work/log")"
# Two seconds at up to 7 units a second: well over five units from the spawn point.
moved="$(awk -v a="$at_start" -v b="$driven" 'BEGIN {
  gsub(/[][]/, "", a); gsub(/[][]/, "", b); split(a, p, ","); split(b, q, ",");
  print sqrt((q[1]-p[1])^2 + (q[3]-p[3])^2) }')"
awk -v d="$moved" 'BEGIN { exit !(d > 5 && d < 16) }' || fail "the jet ski moved $moved units"

expect /Player:Character.currentController 1 '"/Player/Robot"'
expect /Player/Transformer:GameObject.active 1 true
expect /Player/Robot:GameObject.active 1 false
expect /Player/Robot:GameObject.active 2 true
expect /Cameras/RobotCam:GameObject.active 1 true
expect /Player:Character.currentController 2 '"/Player/Aircraft"'
expect /Cameras/AirCam:GameObject.active 1 true
expect /Player:Character.currentController 3 '"/Player/JetSki"'
expect /Player/JetSki:GameObject.active 1 true
expect /Cameras/JetSkiCam:GameObject.active 1 true
grep -q 'click /Canvas/HUD/Controls/.* ignored' "$work/log" && fail "$(grep -m1 'ignored' "$work/log")"
echo "PASS player run (jet ski moved $moved units)"

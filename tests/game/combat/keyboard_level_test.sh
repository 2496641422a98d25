#!/usr/bin/env bash
# A keyboard player wins a fighting level: keys only (no clicks, taps, axes or the K
# shortcut), the HUD's pointer shows the way to the robots out of sight, and the level
# is won before the limit.
# Usage: keyboard_level_test.sh BINARY LEVEL REPLAY LIMIT_SECONDS
set -u
bin="$1"; n="$2"; replay="$3"; limit="$4"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/../run_helpers.sh"

grep -qE '"(click|tap|axis|button|slider)"' "$replay" && fail "$replay: not keys only"
grep -q '"key": *"K"' "$replay" && fail "$replay: presses K"
"$bin" --headless --level "$n" --replay "$replay" --data-dir "$work/d" \
  --until "analytics: Game(Completed|Failed)_$n\$" --seconds "$limit" 2>"$work/log"
grep -q "analytics: GameFailed_$n\$" "$work/log" && fail "level $n lost: $(tail -5 "$work/log")"
# The pointer showed the way to a robot out of sight before the win.
in_order "$work/log" "analytics: GameStarted_$n\$" 'EnemyPointer/Marker/Text:Text.text = "[<>v^] [0-9]+ m"' \
  "analytics: GameCompleted_$n\$"
echo "PASS level $n by keyboard"

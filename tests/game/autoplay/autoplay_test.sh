#!/usr/bin/env bash
# The built-in player wins a level of the game through its on-screen controls alone,
# within the level's clock (or five minutes of game time), and the inputs it gave win the
# level again when replayed without it; --level / --vehicle; the main menu's attract mode.
# Usage: autoplay_test.sh BINARY level N LIMIT_SECONDS
#        autoplay_test.sh BINARY out_of_table|scene_file FIXTURES
#        autoplay_test.sh BINARY attract|attract_end
set -u
bin="$1"; case="$2"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
clock() { sed -E 's/^\[f=[0-9]+ t=([0-9.]+)\].*/\1/'; }

case "$case" in
level)
  n="$3"; limit="$4"
  # Real seconds bound the run; the game clock is what the limit is about.
  "$bin" --headless --level "$n" --autoplay --data-dir "$work/d" --record "$work/inputs.json" \
    --until "analytics: Game(Completed|Failed)_$n\$" --seconds $((limit + 90)) 2>"$work/log"
  code=$?
  grep -q "analytics: GameFailed_$n\$" "$work/log" &&
    fail "level $n lost; the bot's last intentions: $(grep 'bot: ' "$work/log" | tail -8)"
  [ "$code" -eq 0 ] && grep -q "analytics: GameCompleted_$n\$" "$work/log" ||
    fail "level $n not won (exit $code); the bot's last intentions: $(grep 'bot: ' "$work/log" | tail -8)"
  # Only what a player's fingers do on the screen: no keyboard at all.
  grep -q '"key"' "$work/inputs.json" && fail "the bot pressed a key: $(grep -m3 '"key"' "$work/inputs.json")"
  grep -q '"click"' "$work/inputs.json" || fail "no on-screen button was pressed"
  won="$(grep -m1 "analytics: GameCompleted_$n\$" "$work/log" | clock)"
  # The outcome shows two seconds after the deciding task; level 1 opens with its
  # cut-scene on the running clock.
  awk -v t="$won" -v l="$limit" 'BEGIN { exit !(t <= l + 10) }' || fail "level $n won at t=$won, past its $limit s"
  # The bot acts through the input queue alone: its recorded inputs, replayed without it,
  # win the level at the same frame.
  "$bin" --headless --level "$n" --replay "$work/inputs.json" --data-dir "$work/replayed" \
    --until "analytics: GameCompleted_$n\$" --seconds $((limit + 90)) 2>"$work/replay.log" ||
    fail "the recorded inputs, replayed, do not win level $n"
  [ "$(grep -m1 "analytics: GameCompleted_$n\$" "$work/replay.log")" = "$(grep -m1 "analytics: GameCompleted_$n\$" "$work/log")" ] ||
    fail "the replay won at another frame: $(grep -m1 GameCompleted "$work/replay.log")"
  grep -m1 'bot: figures' "$work/log" | sed "s/^/level $n: /"
  ;;
out_of_table)
  for args in "--level 0" "--level 999" "--level 3 --vehicle 9"; do
    # shellcheck disable=SC2086
    "$bin" --headless $args --autoplay --data-dir "$work/d" --seconds 5 2>"$work/err"
    code=$?
    [ "$code" -eq 2 ] || fail "$args: exit $code"
    [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$args: want one line: $(cat "$work/err")"
  done
  "$bin" --headless --level 999 --data-dir "$work/d" 2>"$work/err"
  grep -q '^--level: /: no level 999 in .*GamePlay.json: its levels are 1 to [0-9]*$' "$work/err" ||
    fail "message: $(cat "$work/err")"
  "$bin" --headless --vehicle 2 --data-dir "$work/d" --seconds 1 2>/dev/null; [ $? -eq 2 ] || fail "--vehicle without --level"
  "$bin" --headless --level 2 --scene MainMenu --data-dir "$work/d" --seconds 1 2>/dev/null; [ $? -eq 2 ] || fail "--level with --scene"
  "$bin" --headless --level 2 --scene-file "$3/behaviours.json" --data-dir "$work/d" --seconds 1 2>"$work/err"
  [ $? -eq 2 ] && grep -q 'has no level controller' "$work/err" || fail "a scene without levels: $(cat "$work/err")"
  ;;
scene_file)
  # The fixture's designer start level is 2; --level 3 plays its third record instead,
  # a clock of 3.5 s, lost when nobody plays.
  "$bin" --headless --scene-file "$3/levels.json" --level 3 --replay "$3/close_instruction.json" --data-dir "$work/d" \
    --until 'analytics: Game(Started|Failed)_[0-9]+$' --seconds 1 2>"$work/log" || fail "no start: $(tail -3 "$work/log")"
  grep -q 'analytics: GameStarted_3$' "$work/log" || fail "level 3 not started: $(grep analytics "$work/log")"
  ;;
attract)
  # Left alone, the menu plays a demo after 30 s; a key brings the menu back at once.
  echo '[{ "t": 45, "key": "Space", "down": true }, { "t": 45.1, "key": "Space", "down": false }]' >"$work/key.json"
  "$bin" --headless --scene MainMenu --replay "$work/key.json" --data-dir "$work/d" --seconds 47 2>"$work/log" ||
    fail "exit $?: $(tail -3 "$work/log")"
  demo="$(grep -m1 'attract mode: the menu was left alone' "$work/log" | clock)"
  [ -n "$demo" ] || fail "no demo: $(tail -5 "$work/log")"
  awk -v t="$demo" 'BEGIN { exit !(t >= 29.9 && t <= 30.2) }' || fail "demo at $demo, not after 30 s alone"
  grep -q 'bot: playing the demo' "$work/log" || fail "the bot does not play"
  grep -q 'bot: heading for ' "$work/log" || fail "the bot does nothing in the demo"
  # Frames count real time (60 a second); the game clock stood still while the mission
  # panel was open.
  back="$(grep 'scene: MainMenu' "$work/log" | sed -n 2p | sed -E 's/^\[f=([0-9]+).*/\1/')"
  [ -n "$back" ] && [ "$back" -ge 2700 ] && [ "$back" -le 2703 ] || fail "back at frame '$back', not at the key (frame 2700)"
  ;;
attract_end)
  # A demo nobody interrupts ends on its own before it wins anything, and the menu
  # comes back; the player's coins and progress are untouched.
  "$bin" --headless --scene MainMenu --data-dir "$work/d" --seconds 140 2>"$work/log" || fail "exit $?"
  grep -q 'bot: the demo is over; back to the menu' "$work/log" || fail "the demo did not end: $(grep 'bot: ' "$work/log" | tail -3)"
  grep -q 'analytics: GameCompleted_' "$work/log" && fail "the demo won a level"
  [ "$(grep -c 'scene: MainMenu' "$work/log")" -ge 2 ] || fail "the menu did not come back"
  list="$("$bin" store list --data-dir "$work/d")"
  echo "$list" | grep -q '^coins = [1-9]' && fail "the demo paid coins: $list"
  echo "$list" | grep -q '^level = [2-9]' && fail "the demo advanced the progress: $list"
  true
  ;;
*) fail "unknown case $case" ;;
esac
echo "PASS $case"

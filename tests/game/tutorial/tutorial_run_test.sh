#!/usr/bin/env bash
# Level 1's tutorial through the game program, driven by replays of player input only.
#   first_play     empty store: start-up, menus, level 1, cutscene, the tutorial's panels,
#                  the three spots, both robots, the hand-over, then level 1 as a normal
#                  level won by a delivery; a second launch plays level 1 without it
#   how_to_play    a player who finished it gets it again from the main menu's button,
#                  and Return on the keyboard works a panel's OK
#   skip           "Skip tutorial" hands over at once
#   level_two      level 2 from the level select: the tutorial stays away
#   skip_keys      by keyboard alone: Tab shows the focus on OK, Tab moves it to "Skip
#                  tutorial", Return skips; one Return then starts level 1
#   pause          Escape pauses over a panel: the panel steps aside, Return and a tap on
#                  its OK do nothing until Escape resumes, then Return closes it
# Usage: tutorial_run_test.sh BINARY FIXTURES CASE
set -u
bin="$1"; fixtures="$2"; case="$3"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
# shellcheck source=../run_helpers.sh
. "$(dirname "${BASH_SOURCE[0]}")/../run_helpers.sh"
play() {  # LOG SECONDS [more options]
  local log="$1" seconds="$2"; shift 2
  "$bin" --headless --data-dir "$work/d" --seconds "$seconds" "$@" 2>"$log" || fail "the run failed: $(tail -8 "$log")"
  grep -q 'hook error' "$log" && fail "errors: $(grep -m3 'hook error' "$log")"
  return 0
}
seen() { grep -qF -- "$2" "$1" || fail "not in the log: $2"; }
stored() { [ "$("$bin" store get "$1" --data-dir "$work/d" 2>/dev/null)" = "$2" ] || fail "stored $1 is not $2"; }
at() { grep -m1 -E -- "$2" "$1" | sed -E 's/^\[f=[0-9]+ t=([0-9.]+)\].*/\1/'; }

case "$case" in
first_play)
  play "$work/log" 110 --replay "$fixtures/first_play.replay.json" --until 'analytics: GameCompleted_1'
  in_order "$work/log" 'scene: Tap_to_play$' 'scene: MainMenu$' 'scene: LevelSelect$' 'scene: VehicleSelection$' \
    'scene: GamePlay$' 'showing instruction$' 'tutorial: started$' \
    'clicked on close tutorial instruction with index 1$' 'clicked on close tutorial instruction with index 3$' \
    '\] On Spot$' 'clicked on close tutorial instruction with index 5$' '\] On Spot$' \
    'clicked on close tutorial instruction with index 7$' '\] On Spot$' \
    'tutorial: finished$' 'showing instruction$' 'analytics: GameStarted_1$' '\] pick$' '\] drop$' \
    'analytics: GameCompleted_1$'
  [ "$(grep -c '\] On Spot$' "$work/log")" = 3 ] || fail "the spots fired $(grep -c 'On Spot' "$work/log") times"
  # Before the hand-over: every message step taken, its objective counted, both robots down.
  seen "$work/log" 'inspect /Tutorial/Messages:GameTutorial.x = 5'
  seen "$work/log" 'inspect /Tutorial/Robots/Robot1:GameObject.active = false'
  seen "$work/log" 'inspect /Tutorial/Robots/Robot2:GameObject.active = false'
  [ "$(grep -c 'inspect /Level:LevelManager.Objectives = 1$' "$work/log")" = 2 ] ||
    fail "objectives: $(grep 'Objectives' "$work/log")"
  # After it: the tutorial gone, the player at level 1's spawn, level 1's own panel up.
  seen "$work/log" 'inspect /Tutorial:GameObject.active = false'
  seen "$work/log" 'inspect /Player/Robot:Transform.position = [-9.0,0.0,-10.0]'
  seen "$work/log" 'inspect /Canvas/Instruction:GameObject.active = true'
  [ "$(grep -c 'analytics: GameStarted_1$' "$work/log")" = 2 ] || fail "level 1 did not start once more at the hand-over"
  stored tutorialDone 1; stored coins 300
  # A second launch: straight to level 1, its cutscene, then its own panel.
  play "$work/log2" 10 --scene GamePlay
  grep -q 'tutorial:' "$work/log2" && fail "the tutorial came back: $(grep 'tutorial:' "$work/log2")"
  [ "$(grep -c 'showing instruction$' "$work/log2")" = 2 ] || fail "no instruction panel after the cutscene"
  ;;
how_to_play)
  for kv in "ConsentAccepted 1" "ConsentGranted 1" "tutorialDone 1"; do
    "$bin" store set $kv --data-dir "$work/d" >/dev/null || fail "store set $kv"
  done
  play "$work/log" 30 --replay "$fixtures/how_to_play.replay.json" --until 'tutorial instruction with index 1$'
  in_order "$work/log" 'scene: MainMenu$' 'ui: click /Canvas/HowToPlay$' 'analytics: GameStarted_1$' 'scene: GamePlay$' \
    'showing instruction$' 'tutorial: started$' 'ui: click /Tutorial/Canvas/Panel0/Card/OK$' \
    'clicked on close tutorial instruction with index 1$'
  ;;
skip)
  play "$work/log" 9 --scene GamePlay --replay "$fixtures/skip.replay.json"
  in_order "$work/log" 'tutorial: started$' 'ui: click /Tutorial/Canvas/Panel0/Card/Skip$' 'tutorial: skipped$' \
    'showing instruction$' 'analytics: GameStarted_1$'
  skipped="$(at "$work/log" 'tutorial: skipped$')"; shown="$(at "$work/log" 'showing instruction$' | tail -1)"
  awk -v a="$(at "$work/log" 'Card/Skip$')" -v b="$skipped" 'BEGIN { exit !(b - a < 0.02) }' || fail "skipped at $skipped"
  seen "$work/log" 'inspect /Tutorial:GameObject.active = false'
  seen "$work/log" 'inspect /Player/JetSki:Transform.position = [-9.0,0.0,-10.0]'
  seen "$work/log" 'inspect /Canvas/Instruction:GameObject.active = true'
  grep -q 'tutorial: finished' "$work/log" && fail "a skipped tutorial also finished"
  stored tutorialDone 1
  ;;
level_two)
  play "$work/log" 28 --replay "$fixtures/level_two.replay.json"
  in_order "$work/log" 'analytics: GameStarted_2$' 'scene: GamePlay$' 'inspect /Tutorial:GameObject.active = false' \
    'inspect /Canvas/Instruction:GameObject.active = true'
  grep -q 'tutorial:' "$work/log" && fail "level 2 ran the tutorial"
  [ "$("$bin" store get tutorialDone --data-dir "$work/d" 2>/dev/null)" = "" ] || fail "level 2 stored tutorialDone"
  ;;
skip_keys)
  play "$work/log" 11 --scene GamePlay --replay "$fixtures/skip_keys.replay.json"
  in_order "$work/log" 'tutorial: started$' 'ui: focus /Tutorial/Canvas/Panel0/Card/OK$' \
    'ui: focus /Tutorial/Canvas/Panel0/Card/Skip$' 'ui: click /Tutorial/Canvas/Panel0/Card/Skip$' 'tutorial: skipped$' \
    'inspect /Tutorial:GameObject.active = false' 'inspect /Canvas/Instruction:GameObject.active = true' \
    'ui: click /Canvas/Instruction/Close$' 'inspect /Canvas/Instruction:GameObject.active = false'
  grep -q 'close tutorial instruction' "$work/log" && fail "a key closed a panel on the way to Skip"
  stored tutorialDone 1
  ;;
pause)
  play "$work/log" 12 --scene GamePlay --replay "$fixtures/pause.replay.json"
  in_order "$work/log" 'clicked on close tutorial instruction with index 1$' 'analytics: GamePaused_1$' \
    'ui: focus /Canvas/Pause/Resume$' 'inspect /Tutorial/Canvas/Panel1:GameObject.active = true' \
    'inspect /Canvas/Pause:GameObject.active = true' 'ui: click /Canvas/Pause/Resume$' \
    'clicked on close tutorial instruction with index 2$' 'inspect /Tutorial/Canvas/Panel1:GameObject.active = false'
  paused="$(sed -n '/GamePaused_1$/,/click \/Canvas\/Pause\/Resume$/p' "$work/log")"
  grep -qE 'click /Tutorial|close tutorial' <<<"$paused" && fail "the tutorial took a key or a tap while paused: $(grep -E 'click /Tutorial|close tutorial' <<<"$paused")"
  ;;
*) fail "unknown case $case" ;;
esac
echo "PASS $case"

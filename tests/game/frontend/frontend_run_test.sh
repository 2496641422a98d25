#!/usr/bin/env bash
# The front end through the game program: a first launch from the consent question to a
# chosen level with the chosen vehicle; a refused consent honoured on the next launch; a
# rewarded video paying 300 coins. Each case checks the log in order and the stored keys.
# Usage: frontend_run_test.sh BINARY FIXTURES CASE
set -u
bin="$1"; fixtures="$2"; case="$3"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
# shellcheck source=../run_helpers.sh
. "$(dirname "${BASH_SOURCE[0]}")/../run_helpers.sh"
stored() {  # KEY VALUE: the store list after the run holds exactly this line
  echo "$list" | grep -qx "$1 = $2" || fail "stored $1 is not $2:
$list"
}
play() {  # LOG UNTIL SECONDS [more options]
  local log="$1" until="$2" seconds="$3"; shift 3
  "$bin" --headless --data-dir "$work/d" --until "$until" --seconds "$seconds" "$@" 2>"$log" ||
    fail "no \"$until\" within $seconds s: $(tail -8 "$log")"
}

case "$case" in
first_launch)
  play "$work/log" 'analytics: GameStarted_' 25 --replay "$fixtures/first_launch.replay.json"
  in_order "$work/log" 'scene: Tap_to_play$' 'ads: initialise \(consent given\)' 'ads: ready' 'ads: preload 4' \
    'scene: MainMenu$' 'analytics: MainMenu$' 'daily reward: day 0' 'coins set: 100$' \
    'scene: LevelSelect$' 'analytics: Level_Selection$' 'click /Canvas/Levels/Level3$' 'click /Canvas/Start$' \
    '\] here$' 'scene: VehicleSelection$' 'analytics: Vehicle Selection Screen$' 'vehicle num: 3$' \
    'robot selected: 2$' 'analytics: GameStarted_3$'
  grep -q 'scene: GamePlay$' "$work/log" || fail "the level scene was not switched in"
  list="$("$bin" store list --data-dir "$work/d")" || fail "store list"
  stored ConsentAccepted 1; stored ConsentGranted 1; stored isFirstTime 1; stored continuesDaysPlaying 1
  stored coins 100; stored NO_OF_TIMES_PLAYED 1
  for k in olddateyear olddatemonth olddateday olddatehour olddateminit olddatesec; do
    echo "$list" | grep -qE "^$k = [0-9]+$" || fail "no claim time in $k: $list"
  done
  ;;
refused)
  play "$work/log1" 'scene: MainMenu$' 15 --replay "$fixtures/answer_no.replay.json"
  in_order "$work/log1" 'click /Canvas/Consent/Dialog/Panel/No$' 'ads: initialise \(consent refused\)' 'scene: MainMenu$'
  play "$work/log2" 'scene: MainMenu$' 15 --replay "$fixtures/second_launch.replay.json"
  in_order "$work/log2" 'ads: initialise \(consent refused\)' \
    'inspect /Canvas/Consent/Dialog:GameObject.active = false' 'scene: MainMenu$'
  grep -q 'consent given' "$work/log2" && fail "the second launch gave consent the player refused"
  list="$("$bin" store list --data-dir "$work/d")" || fail "store list"
  stored ConsentAccepted 1; stored ConsentGranted 0
  ;;
rewarded_video)
  "$bin" store set ConsentAccepted 1 --data-dir "$work/d" >/dev/null || fail "store set"
  "$bin" store set ConsentGranted 1 --data-dir "$work/d" >/dev/null || fail "store set"
  play "$work/log" 'coins set: 400$' 20 --replay "$fixtures/rewarded_video.replay.json"
  in_order "$work/log" 'ads: initialise \(consent given\)' 'scene: MainMenu$' 'coins set: 100$' 'ads: show 6' \
    'ui: click /Canvas/Buttons/FreeCoins ignored' 'ads: reward 6$' 'coins set: 400$'
  [ "$(grep -c 'coins set:' "$work/log")" = 2 ] || fail "one video paid more than once: $(grep 'coins set:' "$work/log")"
  list="$("$bin" store list --data-dir "$work/d")" || fail "store list"
  stored coins 400
  ;;
keyboard)
  # From start-up to a level and its pause by keys alone: no click, no tap.
  play "$work/log" 'analytics: GamePaused_3$' 40 --replay "$fixtures/keyboard.replay.json"
  grep -qE '"(click|tap|touch)"' "$fixtures/keyboard.replay.json" && fail "the keyboard replay uses the pointer"
  in_order "$work/log" 'scene: Tap_to_play$' 'ui: focus /Canvas/Consent/Dialog/Panel/Yes$' \
    'ui: click /Canvas/Consent/Dialog/Panel/Yes$' 'scene: MainMenu$' 'ui: click /Canvas/DailyReward/Dialog/Panel/Claim$' \
    'ui: click /Canvas/Buttons/Play$' 'scene: LevelSelect$' 'ui: click /Canvas/Levels/Level3$' 'ui: click /Canvas/Start$' \
    'scene: VehicleSelection$' 'vehicle num: 3$' 'ui: click /Canvas/Select$' 'robot selected: 2$' 'analytics: GameStarted_3$' \
    'ui: click /Canvas/Instruction/Close$' 'ui: back /Canvas/HUD/PauseButton$' 'analytics: GamePaused_3$'
  ;;
*) fail "unknown case $case" ;;
esac
echo "PASS $case"

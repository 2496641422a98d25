#!/usr/bin/env bash
# Command-line behaviour of the game program: exit codes, messages, replays, the store.
# Usage: cli_test.sh BINARY FIXTURES CASE
set -u
bin="$1"; fixtures="$2"; case="$3"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

case "$case" in
placeholder)
  "$bin" --headless --scene GamePlay --seconds 1 --data-dir "$work/d" 2>"$work/err" || fail "exit $?"
  grep -q '\] scene: GamePlay$' "$work/err" || fail "no scene line: $(cat "$work/err")"
  "$bin" --headless --scene 4 --frames 3 --data-dir "$work/d" 2>/dev/null || fail "by index"
  ;;
bad_reference)
  "$bin" --headless --scene-file "$fixtures/dangling.json" --seconds 1 --data-dir "$work/d" 2>"$work/err"
  code=$?
  [ "$code" -eq 2 ] || fail "exit $code"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "want one line: $(cat "$work/err")"
  grep -qE 'dangling\.json: /objects/1/components/0/target: no object at path "/Spawns/L3"$' "$work/err" ||
    fail "message: $(cat "$work/err")"
  ;;
bad_arguments)
  "$bin" --headless --fps 0 2>/dev/null; [ $? -eq 2 ] || fail "--fps 0"
  "$bin" --headless --scene NoSuchScene --data-dir "$work/d" 2>"$work/err"; [ $? -eq 2 ] || fail "unknown scene"
  grep -q 'no scene named "NoSuchScene"' "$work/err" || fail "message: $(cat "$work/err")"
  "$bin" --headless --until '(' --data-dir "$work/d" 2>/dev/null; [ $? -eq 2 ] || fail "bad regex"
  "$bin" --headless --replay "$fixtures/bad_replay.json" --data-dir "$work/d" 2>"$work/err"; [ $? -eq 2 ] || fail "bad replay"
  grep -q 'bad_replay.json: /1/key: unknown key "Hyper"' "$work/err" || fail "replay message: $(cat "$work/err")"
  "$bin" --help | grep -qi 'keyboard' || fail "--help lists the keyboard mapping"
  ;;
replay)
  run() { "$bin" --headless --scene-file "$fixtures/switch.json" --replay "$fixtures/switch_replay.json" \
            --seconds 2 --data-dir "$work/$1" --record "$work/$1.rec" 2>"$work/$1.log"; }
  run a || fail "run a: $(cat "$work/a.log")"
  run b || fail "run b"
  cmp -s "$work/a.log" "$work/b.log" || fail "two runs differ: $(diff "$work/a.log" "$work/b.log")"
  grep -q 'inspect /Lamp:GameObject.active = false' "$work/a.log" || fail "first inspect: $(cat "$work/a.log")"
  grep -q '\[f=30 t=0.50\] switch: Lamp on' "$work/a.log" || fail "switch at 0.5 s: $(cat "$work/a.log")"
  grep -q '\[f=40 .*inspect /Lamp:GameObject.active = true' "$work/a.log" || fail "second inspect"
  grep -q 'inspect /Panel/On:TestSwitch.presses = 1' "$work/a.log" || fail "presses"
  # The recording replays to the same run.
  "$bin" --headless --scene-file "$fixtures/switch.json" --replay "$work/a.rec" --seconds 2 --data-dir "$work/c" \
    2>"$work/c.log" || fail "replaying the recording"
  grep -q 'switch: Lamp on' "$work/c.log" || fail "recording lost the key: $(cat "$work/a.rec")"
  # Another seed rolls differently; the same seed the same.
  "$bin" --headless --scene-file "$fixtures/switch.json" --replay "$fixtures/switch_replay.json" --seconds 2 \
    --seed 99 --data-dir "$work/e" 2>"$work/e.log" || fail "seeded run"
  [ "$(grep roll: "$work/a.log" | cut -d" " -f4)" != "$(grep roll: "$work/e.log" | cut -d" " -f4)" ] || fail "seed ignored"
  ;;
until)
  "$bin" --headless --scene-file "$fixtures/switch.json" --replay "$fixtures/switch_replay.json" \
    --until 'switch: Lamp on' --seconds 5 --data-dir "$work/d" 2>"$work/err" || fail "until seen: exit $?"
  tail -n 1 "$work/err" | grep -q '^\[f=30 ' || fail "stops at the end of that frame: $(tail -n 2 "$work/err")"
  "$bin" --headless --scene-file "$fixtures/switch.json" --until 'never printed' --frames 10 --data-dir "$work/d" 2>/dev/null
  [ $? -eq 1 ] || fail "until not seen must exit 1"
  ;;
store)
  d="$work/d"
  "$bin" store set coins 200 --data-dir "$d" || fail "set int"
  "$bin" store set speed 1.5 --data-dir "$d" || fail "set float"
  "$bin" store set name '"Ada"' --data-dir "$d" || fail "set string"
  out="$("$bin" store list --data-dir "$d")" || fail "list"
  [ "$out" = "$(printf 'coins = 200\nname = "Ada"\nspeed = 1.5')" ] || fail "list gave: $out"
  [ "$("$bin" store get coins --data-dir "$d")" = "200" ] || fail "get"
  "$bin" store get nothing --data-dir "$d" 2>/dev/null; [ $? -eq 1 ] || fail "get of an absent key"
  # A running game holds the store: the store commands refuse it and change nothing.
  "$bin" --headless --scene GamePlay --frames 100000000 --data-dir "$d" 2>"$work/game.log" &
  game=$!
  # The game holds the store before it loads its first scene.
  for _ in $(seq 600); do grep -q 'scene: GamePlay' "$work/game.log" && break; sleep 0.1; done
  grep -q 'scene: GamePlay' "$work/game.log" || fail "the game did not start: $(cat "$work/game.log")"
  "$bin" store set coins 5 --data-dir "$d" 2>"$work/err"; code=$?
  kill -9 "$game" 2>/dev/null; wait "$game" 2>/dev/null
  [ "$code" -eq 2 ] || fail "store held by a game: exit $code"
  grep -q 'in use by another running copy' "$work/err" || fail "message: $(cat "$work/err")"
  [ "$("$bin" store get coins --data-dir "$d")" = "200" ] || fail "value changed or lost after the kill"
  "$bin" store clear --data-dir "$d" || fail "clear"
  [ -z "$("$bin" store list --data-dir "$d")" ] || fail "clear left keys"
  # An unreadable store is kept aside and the game starts from defaults.
  echo "this is not a database" >"$d/settings.db"
  "$bin" --headless --scene GamePlay --frames 2 --data-dir "$d" 2>"$work/err" || fail "game on a broken store"
  grep -q 'settings.db' "$work/err" || fail "no line about the unreadable store: $(cat "$work/err")"
  ls "$d" | grep -q 'settings.db.unreadable' || fail "not kept aside: $(ls "$d")"
  ;;
*) fail "unknown case $case" ;;
esac
echo "PASS $case"

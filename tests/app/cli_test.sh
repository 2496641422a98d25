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
hostile_arguments)
  # Each is refused with exit 2 and a first line naming the option; none runs or crashes.
  while IFS='|' read -r args want; do
    # shellcheck disable=SC2086
    timeout 20 "$bin" --headless --data-dir "$work/d" $args 2>"$work/err"; code=$?
    [ "$code" -eq 2 ] || fail "$args: exit $code: $(head -c 300 "$work/err")"
    head -n 1 "$work/err" | grep -qF -- "$want" || fail "$args: message: $(head -c 300 "$work/err")"
  done <<'CASES'
--scene 2147483648|--scene: /: no scene with build index 2147483648
--scene 99999999999999999999999|no scene with build index
--seconds nan|--seconds: expected a number of seconds above 0
--seconds inf|--seconds: expected a number of seconds above 0
--seconds 1e400|--seconds: expected a number of seconds above 0
--frames 1e23|--frames: expected a whole number from 1
--frames 18446744073709551616|--frames: expected a whole number from 1
--frames -3|--frames: expected a whole number from 1
--seed -1|--seed: expected a whole number from 0
--seed 1.5|--seed: expected a whole number from 0
--at nan --screenshot x.png|--at: expected a number of seconds from 0
CASES
  long_pattern="$(head -c 300 /dev/zero | tr '\0' 'a')"
  "$bin" --headless --until "$long_pattern" --data-dir "$work/d" 2>"$work/err"; code=$?
  [ "$code" -eq 2 ] && grep -q -- '--until: a pattern is at most 256 characters' "$work/err" || fail "long pattern: $code"
  # A pattern the matcher would backtrack on, against a log line of 300 000 characters.
  name="$(head -c 300000 /dev/zero | tr '\0' 'a')"
  printf '{"format": "bayguard-scene/1", "name": "%s", "objects": []}' "$name" >"$work/long.json"
  timeout 60 "$bin" --headless --scene-file "$work/long.json" --until '(a|aa)*b' --frames 3 --data-dir "$work/d" \
    2>/dev/null; code=$?
  [ "$code" -eq 1 ] || fail "--until on a long line: exit $code (want 1: not seen)"
  ;;
hostile_data)
  # Numbers beyond double or float range, and nesting deeper than any data file.
  check() {  # FILE-ARGS... ; want: exit 2, one line, the message
    want="$1"; shift
    timeout 20 "$bin" --headless --frames 3 --data-dir "$work/d" "$@" 2>"$work/err"; code=$?
    [ "$code" -eq 2 ] || fail "$*: exit $code: $(head -c 300 "$work/err")"
    [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$*: want one line: $(head -c 300 "$work/err")"
    grep -qF -- "$want" "$work/err" || fail "$*: message: $(cat "$work/err")"
  }
  check "huge_number.json: /: not valid JSON: number overflow parsing '1e400'" --scene-file "$fixtures/huge_number.json"
  check "huge_number_replay.json: /: not valid JSON: number overflow parsing '1e400'" \
    --scene-file "$fixtures/switch.json" --replay "$fixtures/huge_number_replay.json"
  check "beyond_float_replay.json: /0/value: a number from -3.4e38 to 3.4e38 is expected" \
    --scene-file "$fixtures/switch.json" --replay "$fixtures/beyond_float_replay.json"
  { head -c 200000 /dev/zero | tr '\0' '['; head -c 200000 /dev/zero | tr '\0' ']'; } >"$work/deep.json"
  check "deep.json: /: arrays and objects nested 200000 deep; at most 256 are read" --scene-file "$work/deep.json"
  check "deep.json: /: arrays and objects nested 200000 deep" --scene-file "$fixtures/switch.json" --replay "$work/deep.json"
  ;;
store_refusals)
  d="$work/d"
  "$bin" store set coins 200 --data-dir "$d" || fail "set"
  while IFS='|' read -r key value want; do
    "$bin" store set "$key" "$value" --data-dir "$d" 2>"$work/err"; code=$?
    [ "$code" -eq 2 ] || fail "set '$key' '$value': exit $code"
    grep -qF -- "$want" "$work/err" || fail "set '$key' '$value': message: $(cat "$work/err")"
  done <<'CASES'
coins|99999999999999999999|is out of range for a stored int
coins|-99999999999999999999|is out of range for a stored int
speed|1.0e400|is out of range for a stored float
|5|the key is empty
CASES
  [ "$("$bin" store list --data-dir "$d")" = "coins = 200" ] || fail "a refused value was stored: $("$bin" store list --data-dir "$d")"
  # A write the disk refuses (here: past the file-size limit) exits 1 with the reason.
  big="$(head -c 100000 /dev/zero | tr '\0' 'x')"
  ( trap '' XFSZ; ulimit -f 64; "$bin" store set blob "\"$big\"" --data-dir "$d" ) 2>"$work/err"; code=$?
  [ "$code" -eq 1 ] || fail "failed write: exit $code: $(cat "$work/err")"
  grep -q 'could not save "blob"' "$work/err" || fail "failed write: message: $(cat "$work/err")"
  [ "$("$bin" store get coins --data-dir "$d")" = "200" ] || fail "the old value was lost"
  ;;
*) fail "unknown case $case" ;;
esac
echo "PASS $case"

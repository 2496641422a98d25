# Shared by the scripts that drive the game program through whole runs: a failure line,
# and log lines expected in order. Source it after setting `set -u`.

fail() { echo "FAIL: $*" >&2; exit 1; }

# Each pattern (an extended regex) must match a log line after the one the previous matched.
in_order() {
  local log="$1"; shift
  local at=0 n
  for want in "$@"; do
    n="$(tail -n +"$((at + 1))" "$log" | grep -n -m1 -E -- "$want" | cut -d: -f1)"
    [ -n "$n" ] || fail "expected, after line $at: $want
$(grep -v collison "$log" | tail -25)"
    at=$((at + n))
  done
}

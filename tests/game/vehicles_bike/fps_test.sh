#!/usr/bin/env bash
# The same inputs at --fps 30, 60 and 120 through the game program: the bike on its track
# and the aircraft over the bay end up where they do at 60 (within 3% of the way covered).
# Usage: fps_test.sh BINARY ROOT
set -u
bin="$1"; root="$2"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cat >"$work/bike.json" <<'R'
[ {"t": 0.5, "axis": "Vertical", "value": 1},
  {"t": 2.0, "axis": "Horizontal", "value": 0.4}, {"t": 2.5, "axis": "Horizontal", "value": 0},
  {"t": 3.5, "inspect": "/Player/Bike:Transform.position"} ]
R
cat >"$work/air.json" <<'R'
[ {"t": 6.7, "click": "/Canvas/Instruction/Close"}, {"t": 8.0, "click": "/Canvas/HUD/Controls/JetSki/Fly"},
  {"t": 9.0, "axis": "Forward", "value": 1}, {"t": 9.5, "axis": "Horizontal", "value": 1},
  {"t": 10.0, "axis": "Horizontal", "value": 0}, {"t": 11.0, "inspect": "/Player/Aircraft:Transform.position"} ]
R
# x and z of the inspected position at this frame rate.
where() {  # scene-args replay fps
  "$bin" --headless $1 --replay "$2" --fps "$3" --seconds 12 --data-dir "$work/d$3$RANDOM" 2>&1 |
    grep -m1 'inspect .*Transform.position' | sed -E 's/.*= \[([^,]+),[^,]+,([^]]+)\]$/\1 \2/'
}
check() {  # name scene-args replay start-x start-z
  local ref; ref="$(where "$2" "$3" 60)"; [ -n "$ref" ] || fail "$1: no position at 60 fps"
  for fps in 30 120; do
    local got; got="$(where "$2" "$3" "$fps")"; [ -n "$got" ] || fail "$1: no position at $fps fps"
    awk -v r="$ref" -v g="$got" -v sx="$4" -v sz="$5" -v n="$1" -v f="$fps" 'BEGIN {
      split(r, a, " "); split(g, b, " ");
      way = sqrt((a[1]-sx)^2 + (a[2]-sz)^2); off = sqrt((a[1]-b[1])^2 + (a[2]-b[2])^2);
      printf "%s at %d fps: %.2f off the 60 fps spot after %.1f units\n", n, f, off, way;
      exit !(way > 5 && off < 0.03 * way) }' || fail "$1 at $fps fps strays from its course at 60 fps"
  done
}
check bike "--scene-file $root/content/levels/bike_track.json" "$work/bike.json" 0 0
check aircraft "--scene GamePlay" "$work/air.json" -9 -10
echo PASS

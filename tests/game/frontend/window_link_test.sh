#!/usr/bin/env bash
# In the window, a link on the main menu reaches the desktop's URL opener: a stand-in
# xdg-open on the PATH (the program the desktop's opener runs) writes down what it got.
# Usage: window_link_test.sh BINARY FIXTURES XVFB_RUN
set -u
bin="$1"; fixtures="$2"; xvfb="$3"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
mkdir -p "$work/bin"
cat >"$work/bin/xdg-open" <<'SH'
#!/bin/sh
printf '%s\n' "$1" >>"$OPENED"
SH
chmod +x "$work/bin/xdg-open"
"$bin" store set ConsentAccepted 1 --data-dir "$work/d" >/dev/null || fail "store set"
OPENED="$work/opened" PATH="$work/bin:$PATH" "$xvfb" -a -s "-screen 0 1280x720x24" \
  "$bin" --scene MainMenu --data-dir "$work/d" --replay "$fixtures/privacy_link.replay.json" --seconds 2 2>"$work/log" ||
  fail "the window run failed: $(tail -5 "$work/log")"
url="$(sed -nE 's/.*browser: handed to the desktop: (https:[^ ]*privacy)$/\1/p' "$work/log" | head -1)"
[ -n "$url" ] || fail "the privacy page was not handed to the desktop: $(grep -E 'browser|open url|click' "$work/log")"
for _ in 1 2 3 4 5 6 7 8 9 10; do [ -s "$work/opened" ] && break; sleep 0.2; done
[ "$(cat "$work/opened" 2>/dev/null)" = "$url" ] || fail "the desktop's opener got: $(cat "$work/opened" 2>/dev/null), not $url"
echo PASS

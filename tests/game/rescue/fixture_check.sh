#!/usr/bin/env bash
# The rescue fixture is the tool's own output, so the tests play the shapes the level
# generator places. Usage: fixture_check.sh TOOL FIXTURE
set -u
out="$(mktemp)"; trap 'rm -f "$out"' EXIT
python3 "$1" --fixture "$out" || { echo "FAIL: $1 did not run" >&2; exit 1; }
diff -u "$2" "$out" >&2 || { echo "FAIL: $2 differs from the output of $1; regenerate it" >&2; exit 1; }
echo PASS

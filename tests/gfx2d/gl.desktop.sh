#!/usr/bin/env bash
# The OpenGL drawing object on a real context (Mesa under the virtual X server): outline text, depth
# slots, glyph lists, and the present path. Runs the GL cases of the unit test program, which skip
# themselves without a display.
set -u
tests="$(dirname "$1")/tests/ensen_tests"
[ -x "$tests" ] || { echo "no unit test program at $tests"; exit 1; }
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
out="$("$tests" --gtest_filter='GL.*:GLPresent.*' 2>&1)"
status=$?
echo "$out" | tail -20
[ $status -eq 0 ] || exit 1
if echo "$out" | grep -q SKIPPED; then echo "GL cases were skipped: no GLX context"; exit 1; fi
echo "$out" | grep -q "PASSED" || exit 1

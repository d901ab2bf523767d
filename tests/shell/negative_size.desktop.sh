#!/usr/bin/env bash
# Negative client sizes on the command line: the window still appears, one pixel square, and the game
# runs on.
set -u
ensen="$1"
. "$(dirname "$0")/window_steps.sh"
enter_scratch
"$ensen" -w-2147483648 -h-5 -p "-s$work/viewer.sock" &
pid=$!
wait_window "ensen" "no window"
info="$(xwininfo -id "$id")"
echo "$info" | grep -q 'Width: 1$' || { echo "width is not 1:"; echo "$info"; exit 1; }
echo "$info" | grep -q 'Height: 1$' || { echo "height is not 1:"; echo "$info"; exit 1; }
kill -0 "$pid" 2>/dev/null || { echo "ensen ended with its one-pixel window"; exit 1; }
close_and_wait
echo "negative size test passed"

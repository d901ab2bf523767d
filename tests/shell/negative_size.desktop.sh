#!/usr/bin/env bash
# Negative client sizes on the command line: the window still appears, one pixel square, and the game
# runs on.
set -u
ensen="$1"
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
work="$(mktemp -d)"
trap 'kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
"$ensen" -w-2147483648 -h-5 -p "-s$work/viewer.sock" &
pid=$!

id=""
for _ in $(seq 1 600); do
  id="$(xdotool search --pid "$pid" 2>/dev/null | head -1)"
  [ -n "$id" ] && break
  kill -0 "$pid" 2>/dev/null || { echo "ensen ended before its window appeared"; exit 1; }
  sleep 0.1
done
[ -n "$id" ] || { echo "no window"; exit 1; }
info="$(xwininfo -id "$id")"
echo "$info" | grep -q 'Width: 1$' || { echo "width is not 1:"; echo "$info"; exit 1; }
echo "$info" | grep -q 'Height: 1$' || { echo "height is not 1:"; echo "$info"; exit 1; }
kill -0 "$pid" 2>/dev/null || { echo "ensen ended with its one-pixel window"; exit 1; }
python3 "$(dirname "$0")/wm_close.py" "$id" || { echo "could not send the close request"; exit 1; }
for _ in $(seq 1 600); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "the close request did not end the process"
  exit 1
fi
wait "$pid"
status=$?
[ "$status" -eq 0 ] || { echo "exit status $status"; exit 1; }
echo "negative size test passed"

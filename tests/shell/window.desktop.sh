#!/usr/bin/env bash
# The game's window: size and caption of a popup from the command line, close request ends the process.
set -u
ensen="$1"
. "$(dirname "$0")/window_steps.sh"
enter_scratch
cli="$(dirname "$ensen")/ensen-cli"
"$ensen" -w1024 -h576 -p "-s$work/viewer.sock" &
pid=$!

wait_window "ensen" "no window"

info="$(xwininfo -id "$id")"
echo "$info" | grep -q 'Width: 1024' || { echo "width is not 1024:"; echo "$info"; exit 1; }
echo "$info" | grep -q 'Height: 576' || { echo "height is not 576:"; echo "$info"; exit 1; }
echo "$info" | grep -q '"沿線箱庭物語"' || { echo "caption is not 沿線箱庭物語:"; echo "$info"; exit 1; }

# A resize reaches the game (fonts, windows and back buffer are remade) and the game runs on.
xdotool windowsize "$id" 800 450
for _ in $(seq 1 300); do
  xwininfo -id "$id" | grep -q 'Width: 800' && break
  sleep 0.1
done
xwininfo -id "$id" | grep -q 'Height: 450' || { echo "the resize did not take"; exit 1; }
sleep 0.3
kill -0 "$pid" 2>/dev/null || { echo "ensen ended after a resize"; exit 1; }

# The copy-data socket takes a datagram (before a game runs it changes nothing); a missing one is an error.
if [ -x "$cli" ]; then
  "$cli" send "$work/viewer.sock" "tX7808400000" || { echo "send to the game's socket failed"; exit 1; }
  if "$cli" send "$work/none.sock" "tX1" 2>/dev/null; then echo "send to a missing socket succeeded"; exit 1; fi
  kill -0 "$pid" 2>/dev/null || { echo "ensen ended after a copy-data datagram"; exit 1; }
fi

# The close request ends the game with status 0.
close_and_wait

# A terrain file on the command line makes the program the "3D Viewer" (the caption is the point here).
"$ensen" -Xnone.xml -w320 -h200 -p "-s$work/viewer2.sock" &
pid=$!
wait_window "the viewer" "no viewer window"
xwininfo -id "$id" | grep -q '"3D Viewer"' || { echo "caption is not 3D Viewer"; exit 1; }
kill -KILL "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
echo "window test passed"

#!/usr/bin/env bash
# The game's window: size and caption of a popup from the command line, close request ends the process.
set -u
ensen="$1"
# The display's session libraries keep some allocations until the end; leaks of the game itself are
# checked by the headless tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
work="$(mktemp -d)"
trap 'kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
cli="$(dirname "$ensen")/ensen-cli"
"$ensen" -w1024 -h576 -p "-s$work/viewer.sock" &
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

# The close request: WM_DELETE_WINDOW sent to the window (what a window manager's close box sends). It
# needs no keyboard focus, so it works on a busy machine; the process gets all the time it needs to end.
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

# A terrain file on the command line makes the program the "3D Viewer" (the caption is the point here).
"$ensen" -Xnone.xml -w320 -h200 -p "-s$work/viewer2.sock" &
pid=$!
id=""
for _ in $(seq 1 600); do
  id="$(xdotool search --pid "$pid" 2>/dev/null | head -1)"
  [ -n "$id" ] && break
  kill -0 "$pid" 2>/dev/null || { echo "the viewer ended before its window appeared"; exit 1; }
  sleep 0.1
done
[ -n "$id" ] || { echo "no viewer window"; exit 1; }
xwininfo -id "$id" | grep -q '"3D Viewer"' || { echo "caption is not 3D Viewer"; exit 1; }
kill -KILL "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
echo "window test passed"

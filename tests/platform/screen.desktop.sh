#!/usr/bin/env bash
# The real window: what it shows is exactly the back buffer (read back with XGetImage and compared with a
# PrintScreen shot of it), Alt+Enter goes full screen and back to the same size, PrintScreen writes a PNG
# of the client size into $XDG_PICTURES_DIR, and a folder that cannot be written gives the failure text.
# The notice of each shot comes and goes as a band of rows drawn and copied to the screen on its own, so
# the comparison after it also proves that the bands and the whole pictures before them (at every size)
# fit together exactly.
set -u
ensen="$1"
here="$(cd "$(dirname "$0")" && pwd)"
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
work="$(mktemp -d)"
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"

# start W H: the game in a popup of W × H with its own folder of pictures; sets pid and id.
start() {
  "$ensen" "-w$1" "-h$2" -p 2>"$work/err.txt" &
  pid=$!
  id=""
  for _ in $(seq 1 600); do
    id="$(xdotool search --pid "$pid" 2>/dev/null | head -1)"
    [ -n "$id" ] && break
    kill -0 "$pid" 2>/dev/null || { echo "ensen ended before its window appeared"; cat "$work/err.txt"; exit 1; }
    sleep 0.1
  done
  [ -n "$id" ] || { echo "no window"; exit 1; }
}
# until CONDITION…: waits up to 60 s for a command to succeed.
until_true() {
  for _ in $(seq 1 600); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
has_size() { xwininfo -id "$id" | grep -q "Width: $1" && xwininfo -id "$id" | grep -q "Height: $2"; }
pngs() { ls "$XDG_PICTURES_DIR"/ensen-*.png 2>/dev/null | wc -l; }
has_pngs() { [ "$(pngs)" -ge "$1" ]; }
newest() { ls -t "$XDG_PICTURES_DIR"/ensen-*.png 2>/dev/null | head -1; }
# The window shows the PNG (read back with XGetImage, compared pixel for pixel).
shows() { python3 "$here/window_pixels.py" compare "$id" "$1" 2>/dev/null; }
# shot: PrintScreen until a new PNG is there (before the first paint there is nothing to save), then
# until the window shows it (the notice of the shot goes after a second); a new shot when the picture
# has moved on meanwhile (the game was still starting). Sets png.
shot() {
  local n
  for _ in $(seq 1 20); do
    n=$(($(pngs) + 1))
    for _ in $(seq 1 100); do
      xdotool key --window "$id" Print
      until_true_briefly has_pngs "$n" && break
    done
    has_pngs "$n" || { echo "PrintScreen wrote no PNG"; cat "$work/err.txt"; exit 1; }
    png="$(newest)"
    for _ in $(seq 1 15); do
      shows "$png" && return 0
      sleep 0.2
    done
  done
  echo "the window does not show the back buffer:"
  python3 "$here/window_pixels.py" compare "$id" "$png"
  exit 1
}
until_true_briefly() {
  for _ in 1 2 3 4 5; do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

export XDG_PICTURES_DIR="$work/pictures"
start 1024 576
until_true has_size 1024 576 || { echo "the window is not 1024 × 576"; exit 1; }
shot
case "$(basename "$png")" in
  ensen-[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]-[0-9][0-9][0-9][0-9][0-9][0-9].png) ;;
  *) echo "unexpected name $png"; exit 1 ;;
esac
[ "$(python3 "$here/window_pixels.py" size "$png")" = "1024 576" ] || { echo "the PNG is not 1024 × 576"; exit 1; }

# Alt+Enter: full screen (the whole 1280 × 1024 screen), and back to 1024 × 576; the game follows.
xdotool key --window "$id" alt+Return
until_true has_size 1280 1024 || { echo "no full screen:"; xwininfo -id "$id"; exit 1; }
shot
[ "$(python3 "$here/window_pixels.py" size "$png")" = "1280 1024" ] || { echo "the full-screen PNG is not 1280 × 1024"; exit 1; }
xdotool key --window "$id" alt+Return
until_true has_size 1024 576 || { echo "the size is not restored:"; xwininfo -id "$id"; exit 1; }
shot
[ "$(python3 "$here/window_pixels.py" size "$png")" = "1024 576" ] || { echo "the PNG after full screen is not 1024 × 576"; exit 1; }
kill -0 "$pid" 2>/dev/null || { echo "ensen ended"; exit 1; }
kill "$pid"
wait "$pid" 2>/dev/null
pid=""

# A folder that cannot be made (a file stands in its way): the failure text, no file, the game runs on.
shots="$(pngs)"
echo > "$work/file"
export XDG_PICTURES_DIR="$work/file/pictures"
start 320 200
until_true has_size 320 200 || { echo "the window is not 320 × 200"; exit 1; }
xdotool key --window "$id" Print
until_true grep -q "画面を保存できませんでした" "$work/err.txt" || { echo "no failure text:"; cat "$work/err.txt"; exit 1; }
[ "$(find "$work" -name 'ensen-*.png' | wc -l)" -eq "$shots" ] || { echo "a PNG was written"; exit 1; }
kill -0 "$pid" 2>/dev/null || { echo "ensen ended after the failed screenshot"; exit 1; }
echo "screen test passed"

#!/usr/bin/env bash
# The real window opens the registration page with xdg-open (an argument vector, no shell); without
# xdg-open the game says "ブラウザを開けませんでした" and names the address on standard error.
set -u
ensen="$1"
. "$(dirname "$0")/../shell/window_steps.sh"
enter_scratch
mkdir -p bin none
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >> "%s/opened.txt"\n' "$work" > bin/xdg-open
chmod +x bin/xdg-open

# tap KEY: held for 100 ms (the game reads its keys once a frame).
tap() {
  xdotool keydown --window "$id" "$1"
  sleep 0.1
  xdotool keyup --window "$id" "$1"
  sleep 0.3
}
# その他 → ID新規取得 in the window of $pid.
open_entry_page() {
  wait_window "ensen" "no window"
  sleep 2
  tap Down
  tap Down
  tap Return
  tap Down
  tap Return
}

PATH="$work/bin:$PATH" ENSEN_ONLINE_URL="https://example.org/" "$ensen" -w768 -h432 2> err1.txt &
pid=$!
open_entry_page
for _ in $(seq 1 100); do [ -s opened.txt ] && break; sleep 0.1; done
[ "$(cat opened.txt 2>/dev/null)" = "https://example.org/personal/entry.php" ] ||
  { echo "xdg-open was not given the registration page: $(cat opened.txt 2>/dev/null)"; exit 1; }
close_and_wait

PATH="$work/none" ENSEN_ONLINE_URL="https://example.org/" "$ensen" -w768 -h432 2> err2.txt &
pid=$!
open_entry_page
for _ in $(seq 1 100); do grep -q 'ブラウザを開けませんでした' err2.txt && break; sleep 0.1; done
grep -q 'ブラウザを開けませんでした: https://example.org/personal/entry.php' err2.txt ||
  { echo "no message without xdg-open:"; cat err2.txt; exit 1; }
kill -0 "$pid" 2>/dev/null || { echo "ensen ended without a browser"; exit 1; }
close_and_wait
echo "browser launcher test passed"

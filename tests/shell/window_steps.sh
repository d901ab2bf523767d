# Steps shared by the window tests (tests/shell/*.desktop.sh source this file): a scratch folder to
# run in, waiting for a process's window and ending the game through a close request.

steps_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# Runs the test in a fresh folder, removed at the end together with the process $pid. The display's
# session libraries keep some allocations until the end; leaks of the game itself are checked by the
# headless tests.
enter_scratch() {
  export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
  work="$(mktemp -d)"
  pid=""
  trap 'kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
  cd "$work" || exit 1
}

# wait_window WHO NONE: sets id to the first window of process $pid; fails with "WHO ended before its
# window appeared" when the process ends first, with NONE when no window came.
wait_window() {
  id=""
  for _ in $(seq 1 600); do
    id="$(xdotool search --pid "$pid" 2>/dev/null | head -1)"
    [ -n "$id" ] && break
    kill -0 "$pid" 2>/dev/null || { echo "$1 ended before its window appeared"; exit 1; }
    sleep 0.1
  done
  [ -n "$id" ] || { echo "$2"; exit 1; }
}

# The close request: WM_DELETE_WINDOW sent to window $id (what a window manager's close box sends). It
# needs no keyboard focus, so it works on a busy machine; the process $pid gets all the time it needs to
# end, and must end with status 0.
close_and_wait() {
  python3 "$steps_dir/wm_close.py" "$id" || { echo "could not send the close request"; exit 1; }
  for _ in $(seq 1 600); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "the close request did not end the process"
    exit 1
  fi
  wait "$pid"
  local status=$?
  [ "$status" -eq 0 ] || { echo "exit status $status"; exit 1; }
}

#!/usr/bin/env bash
# Entry script: ./run.sh play | test | bench [ctest args...]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$here"
jobs="$(nproc 2>/dev/null || echo 2)"

# Installs every package of deps/debian-packages.txt that is not installed yet.
install_deps() {
  local missing=()
  while read -r line || [ -n "$line" ]; do
    line="${line%%#*}"
    for pkg in $line; do
      if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$pkg")
      fi
    done
  done < deps/debian-packages.txt
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "run.sh: these Debian packages are missing and sudo is not available:" >&2
      echo "  apt-get install ${missing[*]}   (as root)" >&2
      exit 1
    fi
    sudo=(sudo)
  fi
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Configures and builds one build tree: configure DIR BUILD_TYPE [cmake args...]
build() {
  local dir="$1" type="$2"; shift 2
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  local gen=()
  command -v ninja >/dev/null && gen=(-G Ninja)
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S . -B "$dir" "${gen[@]}" -DCMAKE_BUILD_TYPE="$type" "${launcher[@]}" "$@"
  fi
  cmake --build "$dir" -j "$jobs"
}

cmd="${1:-}"; [ $# -gt 0 ] && shift
case "$cmd" in
  play)
    install_deps
    build build/release Release
    if [ ! -x build/release/ensen ]; then echo "The game is not built yet."; exit 0; fi
    data="${XDG_DATA_HOME:-$HOME/.local/share}/ensen"
    mkdir -p "$data"
    cd "$data"
    exec "$here/build/release/ensen" "$@"
    ;;
  test)
    install_deps
    build build/test Debug -DENSEN_SANITIZE=ON
    cd build/test
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    export LSAN_OPTIONS="suppressions=$here/tests/lsan.supp"
    # Without a display (CI), the tests that draw through OpenGL get a virtual X server.
    runner=()
    if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
      runner=(xvfb-run -a -s "-screen 0 1280x1024x24")
    fi
    "${runner[@]}" ctest --output-on-failure -j "$jobs" "$@"
    ;;
  bench)
    install_deps
    build build/release Release
    status=0
    for b in build/release/bench/bench_*; do
      [ -x "$b" ] || continue
      echo "== $(basename "$b")"
      "$b" "$@" || status=1
    done
    exit $status
    ;;
  *)
    echo "usage: ./run.sh play | test | bench" >&2
    exit 2
    ;;
esac

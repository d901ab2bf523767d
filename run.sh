#!/usr/bin/env bash
# Entry script: ./run.sh play | test [ctest args...] | bench | fuzz [NAME] [SECONDS]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$here"
# ENSEN_JOBS caps the parallel compile and test jobs (default: one per processor).
jobs="${ENSEN_JOBS:-$(nproc 2>/dev/null || echo 2)}"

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

# The clang build of the fuzz programs (fuzz/), with libFuzzer, ASan and UBSan.
build_fuzz() {
  build build/fuzz Debug -DENSEN_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
}

# The names of the fuzz programs: one per fuzz/*.cpp.
fuzz_names() {
  local f
  for f in fuzz/*.cpp; do
    [ -e "$f" ] || continue
    f="${f##*/}"
    echo "${f%.cpp}"
  done
}

# Runs one fuzz program over its seeds, then on fresh inputs for SECONDS: fuzz_one NAME SECONDS.
# New inputs go to build/fuzz/run/NAME/corpus, findings to build/fuzz/run/NAME/; the log is printed
# only when something was found.
fuzz_one() {
  local name="$1" secs="$2"
  local bin="$here/build/fuzz/fuzz/fuzz_$name" work="$here/build/fuzz/run/$name"
  if [ ! -x "$bin" ]; then
    echo "fuzz $name: no program $bin" >&2
    return 1
  fi
  rm -rf "$work/seeds" "$work/scratch"
  mkdir -p "$work/corpus" "$work/seeds" "$work/scratch" "$here/fuzz/corpus/$name"
  # Further seeds: the files named by the globs of fuzz/NAME.seeds (relative to the source tree).
  if [ -f "fuzz/$name.seeds" ]; then
    local pattern file
    while read -r pattern || [ -n "$pattern" ]; do
      pattern="${pattern%%#*}"
      for file in $pattern; do
        [ -f "$file" ] && cp "$file" "$work/seeds/$(echo "$file" | tr / _)"
      done
    done < "fuzz/$name.seeds"
  fi
  local args=(-max_total_time="$secs" -timeout=20 -rss_limit_mb=2560 -print_final_stats=1
              -artifact_prefix="$work/")
  [ -f "fuzz/$name.dict" ] && args+=(-dict="$here/fuzz/$name.dict")
  local status=0
  (cd "$work/scratch" && "$bin" "${args[@]}" "$work/corpus" "$here/fuzz/corpus/$name" "$work/seeds") \
    > "$work/log" 2>&1 || status=$?
  local runs
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -1)"
  if [ "$status" -ne 0 ]; then
    echo "fuzz $name: FOUND A FAULT (exit $status); the input is in $work/, the log follows"
    tail -n 60 "$work/log"
    return 1
  fi
  echo "fuzz $name: nothing found in ${runs:-?} inputs over ${secs} s"
}

# Runs the named fuzz programs, as many at once as there are processors: fuzz_all SECONDS NAME...
fuzz_all() {
  local secs="$1"; shift
  local failed=0 name results="$here/build/fuzz/run/results.$$"
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  mkdir -p "$results"
  for name in "$@"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    (if fuzz_one "$name" "$secs"; then echo 0 > "$results/$name"; else echo 1 > "$results/$name"; fi) &
  done
  wait
  for name in "$@"; do
    [ "$(cat "$results/$name" 2>/dev/null)" = 0 ] || failed=1
  done
  rm -rf "$results"
  return $failed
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
    # LeakSanitizer (gcc 12) misreads the thread-local block of a library loaded at run time when glibc has
    # put it into the spare static TLS (Mesa's drivers, depending on what the program links) and then crashes
    # in its check at exit; without that spare the blocks are allocated the ordinary way.
    export GLIBC_TUNABLES="${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.rtld.optional_static_tls=0"
    # Its tracking of those blocks through __tls_get_addr reads stale entries of the thread's table of
    # dynamic TLS blocks in some builds and crashes the same way (a GL test under ctest after it passed).
    export ASAN_OPTIONS="$ASAN_OPTIONS:intercept_tls_get_addr=0"
    # The unit tests that draw through OpenGL use the off-screen EGL context (no display needed); the
    # desktop tests start their own virtual X server.
    ctest --output-on-failure -j "$jobs" "$@"
    cd "$here"
    # The fuzz programs: every seed, then about 10 s of fresh inputs each, 20 s for the save loader, whose
    # inputs are the largest (not when ctest was given a selection of tests).
    [ $# -gt 0 ] && exit 0
    build_fuzz
    mapfile -t names < <(fuzz_names | grep -vx savegame)
    status=0
    fuzz_all 10 "${names[@]}" || status=1
    if [ -f fuzz/savegame.cpp ]; then fuzz_all 20 savegame || status=1; fi
    exit $status
    ;;
  fuzz)
    # ./run.sh fuzz [NAME] [SECONDS]: one program (or all of them) for SECONDS (default 300) each.
    install_deps
    build_fuzz
    if [ $# -gt 0 ] && [[ ! "$1" =~ ^[0-9]+$ ]]; then
      names=("$1"); shift
    else
      mapfile -t names < <(fuzz_names)
    fi
    fuzz_all "${1:-300}" "${names[@]}"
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
    echo "usage: ./run.sh play | test [ctest args...] | bench | fuzz [NAME] [SECONDS]" >&2
    exit 2
    ;;
esac

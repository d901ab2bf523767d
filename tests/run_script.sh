#!/usr/bin/env bash
# Runs one ensen-cli script in a fresh, empty working directory: run_script.sh SCRIPT WORKDIR
# The folder gets two links for scripts that read files: data → the shared fixtures beside the source tree
# (ENSEN_DATA), tests → the source tree's tests folder (ENSEN_TESTS); they are read in place, never copied.
set -eu
script="$1" dir="$2"
rm -rf "$dir"
mkdir -p "$dir"
[ -n "${ENSEN_DATA:-}" ] && ln -s "$ENSEN_DATA" "$dir/data"
[ -n "${ENSEN_TESTS:-}" ] && ln -s "$ENSEN_TESTS" "$dir/tests"
exec "$ENSEN_CLI" run --dir "$dir" "$script"

#!/usr/bin/env bash
# Runs one ensen-cli script in a fresh, empty working directory: run_script.sh SCRIPT WORKDIR
set -eu
script="$1" dir="$2"
rm -rf "$dir"
mkdir -p "$dir"
exec "$ENSEN_CLI" run --dir "$dir" "$script"

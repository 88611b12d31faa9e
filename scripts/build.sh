#!/usr/bin/env bash
# Configures and builds one build tree:
#   scripts/build.sh [folder] [cmake options...] [--target NAME]
set -euo pipefail
cd "$(dirname "$0")/.."
folder="${1:-build}"
shift || true
options=()
targets=()
while [ $# -gt 0 ]; do
  if [ "$1" = "--target" ] && [ $# -ge 2 ]; then
    targets+=(--target "$2")
    shift 2
  else
    options+=("$1")
    shift
  fi
done
cmake -S . -B "$folder" -G Ninja "${options[@]}" > "$folder.configure.log" 2>&1 || { cat "$folder.configure.log"; exit 1; }
cmake --build "$folder" -j2 "${targets[@]}"

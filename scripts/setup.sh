#!/usr/bin/env bash
# Installs the Debian packages Tarn needs:
#   scripts/setup.sh           what building and running games need
#   scripts/setup.sh --tests   that and the test toolchain (scripts/test.sh)
#   scripts/setup.sh --web     that and the web toolchain: Emscripten and
#                              Chromium for the web build and its browser tests
#                              (docs/web.md); flags combine
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

# Building tarn and tarn-pack and running games (Xvfb for the demo without a
# display; binutils' strip for tarn-pack fuse), and the Debian package
# (dpkg-dev: dpkg-shlibdeps names the libraries it depends on).
packages=(
  cmake ninja-build g++ pkg-config
  libluajit-5.1-dev liblua5.1-0-dev libsfml-dev libstb-dev libgl-dev libglu1-mesa-dev libx11-dev libopenal-dev
  libgl1-mesa-dri fonts-dejavu-core binutils xvfb xauth dpkg-dev
)
# The tests, sanitizers, fuzzers, benchmarks, formatting and package checks
# (locales: the locale sources a test builds a decimal-comma locale from).
for flag in "$@"; do
  case "$flag" in
    --tests | --web) ;;
    *) echo "setup.sh: unknown option '$flag' (--tests, --web)" >&2; exit 1 ;;
  esac
done
if [[ " $* " == *" --tests "* ]]; then
  packages+=(
    clang clang-format-14 git python3
    libgtest-dev libgmock-dev libbenchmark-dev libphysfs-dev libclang-rt-14-dev
    xdotool mesa-utils sox locales
  )
fi
# Emscripten brings its own clang, lld and binaryen and Debian's node modules
# it runs on; Chromium runs the pages headless. Python for the browser driver.
if [[ " $* " == *" --web "* ]]; then
  packages+=(emscripten chromium python3)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

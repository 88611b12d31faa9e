#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Tarn needs.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang clang-format-14 pkg-config git python3
  libluajit-5.1-dev liblua5.1-0-dev libsfml-dev libstb-dev libgl-dev libglu1-mesa-dev libx11-dev libopenal-dev
  libgtest-dev libgmock-dev libbenchmark-dev libphysfs-dev libclang-rt-14-dev
  xvfb xauth xdotool mesa-utils libgl1-mesa-dri dpkg-dev binutils fonts-dejavu-core sox
)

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

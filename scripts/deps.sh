#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need, only
# those that are missing, so a second run costs nothing.
set -euo pipefail
packages=(
  g++ cmake ninja-build pkg-config python3 clang-format
  libsdl1.2-dev libsdl-mixer1.2-dev libsdl-net1.2-dev libsdl-image1.2-dev
  libpng-dev libgl-dev libglu1-mesa-dev mesa-common-dev libgl1-mesa-dri
  libgtest-dev libbenchmark-dev clang-14 libclang-rt-14-dev
  zdbsp xvfb xauth xdotool x11-apps
)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"

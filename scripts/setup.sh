#!/usr/bin/env bash
# Installs the Debian packages Contrail builds and runs with, then configures and builds it.
# Usage: scripts/setup.sh [--target NAME] [preset [cmake options...]]   (default preset: release)
# With --target only that target is built (scripts/play.sh builds just the game).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libepoxy-dev libegl-dev libgl1-mesa-dri libglm-dev
  libbullet-dev libopenal-dev libstb-dev fonts-dejavu-core libfontconfig-dev libx11-dev
  libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
  nlohmann-json3-dev zlib1g-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

target=()
if [ "${1:-}" = "--target" ]; then
  target=(--target "$2")
  shift 2
fi
preset="${1:-release}"
shift || true
cmake --preset "$preset" "$@" >/dev/null
cmake --build --preset "$preset" "${target[@]}"

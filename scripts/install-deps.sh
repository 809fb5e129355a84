#!/usr/bin/env bash
# Installs the Debian 12 packages that the tree builds and tests with.
# Idempotent: only packages that are missing are installed. Needs root (or sudo).
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config ccache python3
  libgtest-dev libgmock-dev
  qt6-base-dev libqt6opengl6-dev libgl-dev libegl-dev libepoxy-dev libegl-mesa0 libgl1-mesa-dri libgbm1
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
  # ffprobe and ffmpeg: the movie tests read the AVIs they make back with them
  ffmpeg
  libvorbis-dev libsdl2-dev libfreetype-dev libstb-dev zlib1g-dev
  fonts-dejavu-core fonts-ipafont-gothic fonts-ipafont-mincho
  xvfb xauth
  # for looking at the programs under Xvfb: screenshots, scripted input, a window manager with a tray
  x11-apps imagemagick xdotool jwm
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

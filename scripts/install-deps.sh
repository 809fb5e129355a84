#!/usr/bin/env bash
# Installs the Debian 12 packages that the tree builds and tests with.
# Idempotent: only packages that are missing are installed. Needs root (or sudo).
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config ccache python3
  libgtest-dev libgmock-dev
  qt6-base-dev qt6-translations-l10n libqt6opengl6-dev libgl-dev libegl-dev libepoxy-dev libegl-mesa0 libgl1-mesa-dri libgbm1
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
  # ffprobe and ffmpeg: the movie tests read the AVIs they make back with them
  ffmpeg
  libogg-dev libvorbis-dev libsdl2-dev libfreetype-dev libfontconfig-dev libstb-dev zlib1g-dev
  # PNG and JPEG textures
  libpng-dev libjpeg62-turbo-dev
  # the X protocol: the editors ask X whether their window is covered or on another desktop
  libxcb1-dev
  fonts-dejavu-core fonts-ipafont-gothic fonts-ipafont-mincho
  # Hangul, which neither DejaVu nor IPA draws: Qt falls back to it for names users give
  fonts-nanum
  xvfb xauth
  # for looking at the programs under Xvfb: screenshots, scripted input, a window manager with a tray
  x11-apps imagemagick xdotool jwm
  # xwininfo and xprop: the window tests read a window's frame and the free area with them
  x11-utils
  # a compositing manager, as most desktops run one: the window tests and bench run under it too
  xcompmgr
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

# What a user who cannot install is told, whatever the reason: the packages and
# the command that installs them.
cannot_install() {
  echo "These Debian packages are missing: ${missing[*]}" >&2
  echo "Installing them needs root, and $1. Run as root:" >&2
  echo "  apt-get install --no-install-recommends ${missing[*]}" >&2
  echo "or run this script as root: $0" >&2
  exit 1
}

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    cannot_install "sudo is not installed"
  fi
  # Ask sudo first whether this user may use it: without a terminal to type a
  # password on, or without the right, sudo's own errors would end the install
  # in the middle with no word of what to do.
  if ! sudo -n true >/dev/null 2>&1; then
    if [ ! -t 0 ] || ! sudo -v; then
      cannot_install "sudo does not let this user install them"
    fi
  fi
  SUDO="sudo"
fi

# apt and dpkg print a line per file; keep that in a log and show it only on failure.
log="$(mktemp "${TMPDIR:-/tmp}/tevora-install.XXXXXX.log")"
echo "Installing ${#missing[@]} missing Debian packages (log: $log) ..."
export DEBIAN_FRONTEND=noninteractive
if ! { $SUDO apt-get update -qq && \
       $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
  tail -n 30 "$log" >&2
  echo "Installing the packages failed; the whole output is in $log" >&2
  exit 1
fi
echo "Installed: ${missing[*]}"
rm -f "$log"

#!/usr/bin/env bash
# Configures and builds the whole tree into ./build (Ninja, RelWithDebInfo).
# Extra arguments go to the CMake configure step.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TEVORA_BUILD_DIR:-$root/build}"
if [ ! -f "$build/build.ninja" ]; then
  echo "Building the suite in $build; the first build takes several minutes."
fi
# A compiler cache goes where the user keeps one; one who keeps none gets it in
# the build, so that building leaves the home as it found it.
cache_home="${XDG_CACHE_HOME:-${HOME:-/nonexistent}/.cache}/ccache"
config_home="${XDG_CONFIG_HOME:-${HOME:-/nonexistent}/.config}/ccache"
if [ -z "${CCACHE_DIR:-}" ] && [ ! -e "$cache_home" ] && [ ! -e "${HOME:-/nonexistent}/.ccache" ] &&
   [ ! -e "$config_home/ccache.conf" ] && [ -z "${CCACHE_CONFIGPATH:-}" ]; then
  export CCACHE_DIR="$build/ccache"
fi
cmake -S "$root" -B "$build" -G Ninja "$@" >/dev/null
cmake --build "$build" --parallel "$(nproc)"

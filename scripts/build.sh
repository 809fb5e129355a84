#!/usr/bin/env bash
# Configures and builds the whole tree into ./build (Ninja, RelWithDebInfo).
# Extra arguments go to the CMake configure step.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TEVORA_BUILD_DIR:-$root/build}"
if [ ! -f "$build/build.ninja" ]; then
  echo "Building the suite in $build; the first build takes several minutes."
fi
. "$root/scripts/compiler-cache.sh"
keep_compiler_cache_out_of_home "$build"
cmake -S "$root" -B "$build" -G Ninja "$@" >/dev/null
cmake --build "$build" --parallel "$(nproc)"

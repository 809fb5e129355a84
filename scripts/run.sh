#!/usr/bin/env bash
# Installs what is missing, builds the suite with its sample content and starts
# the launcher, Tevora, from which the three editors are started.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TEVORA_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" -DTEVORA_BUILD_TESTS=OFF
if [ -x "$build/bin/Tevora" ]; then
  exec "$build/bin/Tevora" "$@"
fi
echo "The sample content is built in $build/bin/data; the launcher is not part of this build yet."

#!/usr/bin/env bash
# Installs what is missing, builds the suite with its sample content and starts
# the launcher, Tevora, from which the three editors are started.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TEVORA_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja >/dev/null
# Only the programs, the sample content and Pindle's and Ostra's start-draws
# lists (which let their first start compile its shaders ahead); the tests are
# scripts/test.sh's job. All four programs are part of every build, so they are
# named outright: a build that lacks one fails here, loudly, instead of
# starting less than the suite.
cmake --build "$build" --parallel "$(nproc)" --target sample_data Tevora Korvel Pindle Ostra start_draws
launcher="$build/bin/Tevora"
if [ ! -x "$launcher" ]; then
  echo "The build finished but the launcher is not at $launcher; nothing was started." >&2
  exit 1
fi
exec "$launcher" "$@"

#!/usr/bin/env bash
# Installs what is missing, builds the suite with its sample content and starts
# the launcher, Tevora, from which the three editors are started.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TEVORA_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja >/dev/null
# Only the programs and the sample content; the tests are scripts/test.sh's job.
targets=(sample_data)
for program in Tevora Korvel Pindle Ostra; do
  if cmake --build "$build" --target help | grep -q "^$program:"; then
    targets+=("$program")
  fi
done
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]}"
if [ -x "$build/bin/Tevora" ]; then
  exec "$build/bin/Tevora" "$@"
fi
echo "The sample content is built in $build/bin/data."
echo "The editors and the launcher are not part of this build yet; 'scripts/test.sh' builds and runs the tests."

#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
#   scripts/test.sh [ctest arguments...]     e.g. scripts/test.sh -L unit
# Under CI (CI set and not "false") a skipped test fails the run: every tool a
# test needs is installed by scripts/install-deps.sh, so a skip there means a
# test that did not run where it should have. CI runs the tests with a
# temporary folder named in letters outside ASCII.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TEVORA_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
cd "$build"
if [ -z "${CI:-}" ] || [ "${CI}" = false ]; then
  exec ctest --output-on-failure --no-tests=error --timeout 300 -j "$(nproc)" "$@"
fi
log="$(mktemp "${TMPDIR:-/tmp}/tevora-ctest.XXXXXX.log")"
# The tests make their temporary folders in a folder whose name holds letters
# outside ASCII and outside CP932, as a user's may: the suite passes whatever
# the temporary folder is called.
tmp="$(mktemp -d "${TMPDIR:-/tmp}/tevora-tests-José한글.XXXXXX")"
trap 'rm -f "$log"; rm -rf "$tmp"' EXIT
TMPDIR="$tmp" ctest --output-on-failure --no-tests=error --timeout 300 -j "$(nproc)" "$@" | tee "$log"
if grep -q "(Skipped)" "$log"; then
  echo "These tests were skipped, which a CI run does not allow:" >&2
  grep "(Skipped)" "$log" >&2
  exit 1
fi

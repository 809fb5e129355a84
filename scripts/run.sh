#!/usr/bin/env bash
# Installs what is missing, builds the suite with its sample content and starts
# the launcher, Tevora, from which the three editors are started.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TEVORA_BUILD_DIR:-$root/build}"
# The packages come first: they hold what the checks below use (xdpyinfo) and
# what the advice for a machine without a display names (xvfb-run), so that
# the advice works as it is given.
"$root/scripts/install-deps.sh"
# The suite is a set of desktop windows: without a display to show them on,
# say so before a build of several minutes rather than after it.
no_display() {
  echo "run.sh starts the suite's windows, which need a graphical session: $1." >&2
  echo "Run it from a desktop session, or under a virtual display:" >&2
  echo "  xvfb-run -a scripts/run.sh" >&2
  exit 1
}
if [ -z "${QT_QPA_PLATFORM:-}" ]; then
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    no_display "neither DISPLAY nor WAYLAND_DISPLAY is set"
  fi
  # A DISPLAY that names no reachable X server would end the launcher in Qt's abort.
  if [ -z "${WAYLAND_DISPLAY:-}" ] && command -v xdpyinfo >/dev/null 2>&1; then
    xdpyinfo >/dev/null 2>&1 || no_display "the X display $DISPLAY cannot be reached"
  fi
fi
. "$root/scripts/compiler-cache.sh"
keep_compiler_cache_out_of_home "$build"
cmake -S "$root" -B "$build" -G Ninja >/dev/null
# Only the programs, the sample content and the start-draws lists of Korvel,
# Pindle and Ostra (which let their first start compile its shaders ahead);
# the tests are scripts/test.sh's job. All four programs are part of every build, so they are
# named outright: a build that lacks one fails here, loudly, instead of
# starting less than the suite.
cmake --build "$build" --parallel "$(nproc)" --target sample_data Tevora Korvel Pindle Ostra start_draws
launcher="$build/bin/Tevora"
if [ ! -x "$launcher" ]; then
  echo "The build finished but the launcher is not at $launcher; nothing was started." >&2
  exit 1
fi
exec "$launcher" "$@"

#!/bin/sh
# Runs a bench as a user starts one by hand from a session that names no
# runtime folder: no XDG_RUNTIME_DIR, SDL's own choice of sound output (the
# desktop's sound server first) and the sound client's own runtime path.
# Run inside the tests' environment, whose check then fails the bench for
# anything it leaves in the home (the sound client's runtime link among it).
# The temporary folder is one of its own, where Qt makes its stand-in runtime
# folder, and goes with the run.
#   run_as_by_hand.sh BENCH [ARGUMENTS...]
tmp=$(mktemp -d "${TMPDIR:-/tmp}/bench-by-hand.XXXXXX") || exit 1
TMPDIR="$tmp" env -u XDG_RUNTIME_DIR -u SDL_AUDIODRIVER -u PULSE_RUNTIME_PATH "$@"
status=$?
rm -rf "$tmp"
exit "$status"

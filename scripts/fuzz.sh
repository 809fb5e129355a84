#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UBSan into
# build-fuzz/ and runs each for a number of seconds on one core, seeded from
# its stored corpus (copied to a scratch folder: what the run finds never
# changes the tree). Prints each target's inputs per second and coverage.
# A crash, a sanitizer report, an input slower than TEVORA_FUZZ_TIMEOUT
# seconds (10), one using more than 4 GiB, or a single allocation larger than
# the target's limit fails the run. That limit is 64 times the target's
# largest seed (in whole MiB, at least 1) and at most 512 MiB, unless the
# target names its own (MALLOC_LIMIT_MB in its CMakeLists.txt: a reader whose
# own limits allow more from a small file, as a picture decoder's do).
#   scripts/fuzz.sh [seconds] [target...]   e.g. scripts/fuzz.sh 300 fuzz_sound_mp3
# Crashes are written to build-fuzz/findings/<target>/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TEVORA_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-60}"
if ! command -v clang++ >/dev/null; then
  echo "scripts/fuzz.sh needs clang with libFuzzer (apt-get install clang)" >&2
  exit 1
fi
[ $# -gt 0 ] && shift

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DTEVORA_FUZZ=ON -DTEVORA_BUILD_TESTS=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Every target leaves its seed folders in <build>/fuzz/<target>.seeds, one a line.
if [ $# -gt 0 ]; then
  targets=("$@")
else
  mapfile -t targets < <(cmake --build "$build" --target help | sed -n 's/^\(fuzz_[a-z0-9_]*\):.*/\1/p' | sort -u)
fi
cmake --build "$build" --parallel "${TEVORA_FUZZ_JOBS:-3}" --target "${targets[@]}"

# Leaks of system libraries the programs cannot free are listed, not reported.
export LSAN_OPTIONS="suppressions=$root/tests/fuzz/lsan_suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# Any sanitizer report ends the run as a failure, with its stack.
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export ASAN_OPTIONS="halt_on_error=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
# One input slower than this many seconds counts as a hang and fails the run.
timeout="${TEVORA_FUZZ_TIMEOUT:-10}"
printf '%-24s %10s %10s %10s %8s %9s\n' target runs exec/s cov features malloc-MB
status=0
for t in "${targets[@]}"; do
  work="$(mktemp -d)"
  findings="$build/findings/$t"
  mkdir -p "$findings"
  if [ -f "$build/fuzz/$t.seeds" ]; then
    while IFS= read -r seeds; do
      [ -d "$seeds" ] && find "$seeds" -maxdepth 1 -type f -exec cp {} "$work/" \;
    done < "$build/fuzz/$t.seeds"
  fi
  if [ -f "$build/fuzz/$t.malloc_limit_mb" ]; then
    malloc_mb="$(cat "$build/fuzz/$t.malloc_limit_mb")"
  else
    largest="$(find "$work" -maxdepth 1 -type f -printf '%s\n' | sort -n | tail -1)"
    malloc_mb=$(( (64 * ${largest:-0} + 1048575) / 1048576 ))
    [ "$malloc_mb" -lt 1 ] && malloc_mb=1
    [ "$malloc_mb" -gt 512 ] && malloc_mb=512
  fi
  log="$build/fuzz/$t.log"
  if ! "$build/fuzz/$t" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$findings/" \
      -timeout="$timeout" -rss_limit_mb=4096 -malloc_limit_mb="$malloc_mb" "$work" >"$log" 2>&1; then
    status=1
    echo "$t: failed, see $log and $findings" >&2
  fi
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)"
  # A target that fails before its first report has no figures: the run goes on.
  cov="$({ grep -o 'cov: [0-9]*' "$log" || true; } | tail -1 | cut -d' ' -f2)"
  ft="$({ grep -o 'ft: [0-9]*' "$log" || true; } | tail -1 | cut -d' ' -f2)"
  printf '%-24s %10s %10s %10s %8s %9s\n' "$t" "${runs:-?}" "${rate:-?}" "${cov:-?}" "${ft:-?}" "$malloc_mb"
  rm -rf "$work"
done
exit $status

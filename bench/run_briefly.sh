#!/bin/sh
# Runs each benchmark once through the tests' environment wrapper and tells
# which failed or ran past its time limit:
#   run_briefly.sh <wrapper> <bench>...
# The figures are printed but not judged; TEVORA_BENCH_SMOKE asks the benches
# for one run a figure.
wrapper="$1"
shift
logs="$(mktemp -d "${TMPDIR:-/tmp}/bench_smoke.XXXXXX")"
trap 'rm -rf "$logs"' EXIT
failed=0
for bench in "$@"; do
  name="$(basename "$bench")"
  start="$(date +%s%N)"
  if timeout 300 "$wrapper" "$bench" >"$logs/$name.log" 2>&1; then
    status=ok
  else
    status="FAILED($?)"
    failed=1
  fi
  elapsed=$((($(date +%s%N) - start) / 1000000))
  printf '%-32s %-12s %6d ms\n' "$name" "$status" "$elapsed"
  [ "$status" = ok ] || cat "$logs/$name.log"
done
exit "$failed"

#!/usr/bin/env bash
# Runs scripts/test.sh against stand-in install, build and ctest steps: under
# CI the tests run once, in a temporary folder whose name holds letters outside
# ASCII and CP932, which is gone afterwards; a skipped test fails the run; and
# outside CI the tests run in the caller's temporary folder.
set -uo pipefail
script="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$work/tree/scripts" "$work/bin" "$work/build" "$work/tmp"
cp "$script" "$work/tree/scripts/test.sh"
printf '#!/bin/sh\nexit 0\n' >"$work/tree/scripts/install-deps.sh"
printf '#!/bin/sh\nexit 0\n' >"$work/tree/scripts/build.sh"
# The stand-in ctest notes each run's temporary folder, checks it exists, and
# skips a test when asked to.
cat >"$work/bin/ctest" <<'STUB'
#!/bin/bash
echo "$TMPDIR" >>"$RUNS"
[ -d "$TMPDIR" ] || { echo "no such temporary folder: $TMPDIR"; exit 1; }
if [ -n "${SKIP:-}" ]; then echo "  1/1 Test #1: a_test ....***Skipped (Skipped)"; fi
echo "100% tests passed"
STUB
chmod +x "$work/bin/ctest" "$work/tree/scripts/install-deps.sh" "$work/tree/scripts/build.sh"
run() {  # CI value; sets out, rc
  : >"$work/runs"
  out="$(env CI="$1" RUNS="$work/runs" TMPDIR="$work/tmp" PATH="$work/bin:$PATH" TEVORA_BUILD_DIR="$work/build" \
           ${SKIP:+SKIP=1} bash "$work/tree/scripts/test.sh" 2>&1)"; rc=$?
}

run true
[ $rc -eq 0 ] || fail "CI: status $rc: $out"
[ "$(wc -l <"$work/runs")" -eq 1 ] || fail "CI: the tests ran $(wc -l <"$work/runs") times"
folder="$(cat "$work/runs")"
case "$folder" in "$work/tmp/"*) ;; *) fail "CI: the temporary folder $folder is not in the caller's" ;; esac
printf '%s' "$(basename "$folder")" | LC_ALL=C grep -q '[^ -~]' || fail "CI: the folder's name $folder is plain ASCII"
printf '%s' "$(basename "$folder")" | iconv -f UTF-8 -t CP932 >/dev/null 2>&1 &&
  fail "CI: every letter of $folder is in CP932"
[ ! -e "$folder" ] || fail "CI: the temporary folder $folder was left behind"
[ -z "$(ls -A "$work/tmp")" ] || fail "CI: files were left in the temporary folder: $(ls -A "$work/tmp")"

SKIP=1 run true
[ $rc -ne 0 ] || fail "CI: a skipped test passed the run: $out"

run false
[ $rc -eq 0 ] || fail "outside CI: status $rc: $out"
[ "$(cat "$work/runs")" = "$work/tmp" ] || fail "outside CI: the tests ran in $(cat "$work/runs")"
echo "scripts/test.sh runs the tests under CI once, in a temporary folder named outside ASCII and CP932"

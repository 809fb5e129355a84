#!/usr/bin/env bash
# Runs scripts/install-deps.sh against stand-in dpkg-query, id, sudo and apt-get
# commands: a user without sudo, or whom sudo refuses, is told what to run, and
# an install that works prints a short summary instead of apt's output.
set -uo pipefail
script="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

bin="$work/bin"
mkdir -p "$bin"
# Only the tools the script needs, so that the real sudo and apt-get are out of reach.
for tool in bash grep mktemp tail rm cat; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
printf '#!/bin/sh\nexit 1\n' >"$bin/dpkg-query"          # every package missing
printf '#!/bin/sh\necho 1000\n' >"$bin/id"               # not root
chmod +x "$bin/dpkg-query" "$bin/id"

out="$(PATH="$bin" TMPDIR="$work" bash "$script" 2>&1)"; rc=$?
[ $rc -ne 0 ] || fail "no sudo: the script succeeded"
grep -q "sudo is not installed" <<<"$out" || fail "no sudo: no word about sudo: $out"
grep -q "apt-get install --no-install-recommends cmake" <<<"$out" || fail "no sudo: no command to run: $out"

# sudo is there but will not let this user in (no password can be typed without a terminal).
printf '#!/bin/sh\necho "sudo: a password is required" >&2\nexit 1\n' >"$bin/sudo"
printf '#!/bin/sh\necho "apt-get must not run"; exit 0\n' >"$bin/apt-get"
chmod +x "$bin/sudo" "$bin/apt-get"
out="$(PATH="$bin" TMPDIR="$work" bash "$script" 2>&1 </dev/null)"; rc=$?
[ $rc -ne 0 ] || fail "sudo refused: the script succeeded"
grep -q "apt-get must not run" <<<"$out" && fail "sudo refused: apt-get ran anyway"
grep -q "These Debian packages are missing: cmake" <<<"$out" || fail "sudo refused: no package list: $out"
grep -q "apt-get install --no-install-recommends cmake" <<<"$out" || fail "sudo refused: no command to run: $out"
grep -q "run this script as root" <<<"$out" || fail "sudo refused: no word about root: $out"

printf '#!/bin/sh\n[ "$1" = -n ] && shift\n"$@"\n' >"$bin/sudo"
printf '#!/bin/sh\ni=0; while [ $i -lt 500 ]; do echo "Unpacking package $i"; i=$((i+1)); done\n' >"$bin/apt-get"
chmod +x "$bin/sudo" "$bin/apt-get"
out="$(PATH="$bin" TMPDIR="$work" bash "$script" 2>&1)"; rc=$?
[ $rc -eq 0 ] || fail "install: status $rc: $out"
lines=$(wc -l <<<"$out")
[ "$lines" -le 3 ] || fail "install: $lines lines of output"
grep -q "^Installed: cmake" <<<"$out" || fail "install: no summary: $out"

printf '#!/bin/sh\necho "E: Unable to locate package"; exit 100\n' >"$bin/apt-get"
out="$(PATH="$bin" TMPDIR="$work" bash "$script" 2>&1)"; rc=$?
[ $rc -ne 0 ] || fail "failed install reported as success"
grep -q "Unable to locate package" <<<"$out" || fail "failed install: apt's error not shown: $out"
echo "install-deps behaves"

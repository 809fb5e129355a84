#!/usr/bin/env bash
# A bench asked for --help prints its usage, named after itself, and ends at
# once with 0, reading nothing it would take for a data folder or a count.
set -uo pipefail
bench="$1"
name="$(basename "$bench")"
fail() { echo "FAIL: $*"; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
for asked in --help -h; do
  out="$(timeout 60 "$bench" "$asked" 2>&1)"; rc=$?
  [ "$rc" -eq 0 ] || fail "$name $asked ended with $rc: $out"
  case "$out" in "usage: $name "*) ;; *) fail "$name $asked printed no usage: $out" ;; esac
  [ "$(printf '%s\n' "$out" | wc -l)" -le 3 ] || fail "$name $asked ran: $out"
done
[ -z "$(ls -A "$work")" ] || fail "$name --help left files: $(ls -A "$work")"
echo "$out"

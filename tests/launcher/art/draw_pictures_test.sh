#!/usr/bin/env bash
# Draws the launcher's pictures as the build does, from a shell that names no
# runtime folder (a plain terminal, a chroot, a container): every picture is
# written, and the caller's temporary folder is left as it was, where Qt
# would make a runtime folder of its own and leave it behind.
set -uo pipefail
art="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir "$work/tmp"
env -u XDG_RUNTIME_DIR TMPDIR="$work/tmp" "$art" "$work/pictures" >"$work/out" 2>&1 ||
  fail "the pictures were not drawn: $(cat "$work/out")"
for picture in bitmap_147.png bitmap_173.png icon_200_16.png icon_200_256.png; do
  [ -s "$work/pictures/$picture" ] || fail "$picture was not written"
done
left="$(find "$work/tmp" -mindepth 1)"
[ -z "$left" ] || fail "left in the temporary folder: $left"
grep -q XDG_RUNTIME_DIR "$work/out" && fail "Qt looked for a runtime folder in vain: $(cat "$work/out")"
echo "the launcher's pictures are drawn with a runtime folder of their own, which goes with the run"

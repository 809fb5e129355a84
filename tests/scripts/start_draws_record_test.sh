#!/usr/bin/env bash
# Runs the build's start-draws recording (tools/start_draws/record.sh) on a
# stand-in program that writes where a program and its libraries write (its
# settings under TEVORA_HOME, Qt's own settings under the XDG config folder,
# the GL driver's shader cache, a file in the home, Qt's stand-in runtime
# folder where none is named) and then the list: the list lands where the
# build asked, and nothing lands in the caller's home, XDG folders, shader
# cache or temporary folder, even when the caller names no runtime folder.
set -uo pipefail
record="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mine="$work/mine"
mkdir -p "$mine/home" "$mine/config" "$mine/data" "$mine/cache" "$mine/state" "$mine/shaders" "$mine/tmp"
cat >"$work/Program" <<'STUB'
#!/bin/sh
put() { mkdir -p "$(dirname "$1")" && echo x >"$1"; }
put "$TEVORA_HOME/config/HKEY_CURRENT_USER.ini"
put "${XDG_CONFIG_HOME:-$HOME/.config}/QtProject.conf"
put "${XDG_DATA_HOME:-$HOME/.local/share}/Tevora/tmpSave00.edf"
put "${XDG_STATE_HOME:-$HOME/.local/state}/x"
put "${MESA_SHADER_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/mesa_shader_cache}/index"
put "$HOME/.pulse-cookie"
put "${XDG_RUNTIME_DIR:-${TMPDIR:-/tmp}/runtime-$(id -un)}/pulse/pid"
echo "tevora-start-draws 1" >"$TEVORA_RECORD_START_DRAWS"
# Stays until record.sh ends it, as a program does.
while :; do sleep 0.1; done
STUB
chmod +x "$work/Program"
env -u XDG_RUNTIME_DIR TMPDIR="$mine/tmp" HOME="$mine/home" XDG_CONFIG_HOME="$mine/config" \
  XDG_DATA_HOME="$mine/data" XDG_CACHE_HOME="$mine/cache" XDG_STATE_HOME="$mine/state" MESA_SHADER_CACHE_DIR="$mine/shaders" \
  bash "$record" "$work/Program" "$work/list" >"$work/out" 2>&1 || fail "record.sh failed: $(cat "$work/out")"
[ "$(cat "$work/list" 2>/dev/null)" = "tevora-start-draws 1" ] || fail "no list was recorded: $(cat "$work/out")"
left="$(find "$mine" -mindepth 2)"
[ -z "$left" ] || fail "the recording wrote into the caller's folders: $left"
echo "the start-draws recording keeps everything the program writes in its own scratch folder"

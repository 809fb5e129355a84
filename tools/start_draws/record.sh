#!/usr/bin/env bash
# Records the links and draws a program makes on its first start (the default
# settings, a fresh home, an empty shader cache) into the list the editor
# finds beside itself at its next starts (the program's own recording, see
# platform/gfx/start_draw_recorder.h), then ends the program.
#
#   record.sh PROGRAM LIST
#
# Where no headless GL context can be had, LIST is written empty: the program
# then starts without compiling ahead.
set -u
program=$1
list=$2
# Both stay where they are named after the move into the scratch folder below.
case "$program" in /*) ;; *) program="$PWD/$program" ;; esac
case "$list" in /*) ;; *) list="$PWD/$list" ;; esac
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# A screen large enough for the editors' start-up checks, named by itself from
# the scratch folder the program starts in (Qt reads the platform's options as
# Latin-1, so a temporary folder's name in other letters would not reach it).
cd "$scratch" || exit 1
printf '%s' '{"screens":[{"name":"Screen","x":0,"y":0,"width":1920,"height":1080,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]}' \
  > "$scratch/screen.json"
# Korvel's first start waits on its first-run notice, which nobody answers
# here: the home holds the mark that the notice was seen (the profile value
# the notice writes, in the settings store's CP932 text), as nothing the
# notice shows is drawn through GL.
if [ "$(basename "$program")" = Korvel ]; then
  mkdir -p "$scratch/home/config"
  printf '[Software\\Tevora\\Tevora \xef\xbc\x8d\xe3\x82\xb3\xe3\x83\xab\xe3\x83\xb4\xe3\x82\xa7\xe3\x83\xab\xef\xbc\x8d\\Settings]\n"First exec"=dword:00000000\n' |
    iconv -f UTF-8 -t CP932 > "$scratch/home/config/HKEY_CURRENT_USER.ini"
fi
# Everything the program writes stays in the scratch folder: its own files
# under TEVORA_HOME, the GL driver's shader cache, and whatever a library
# keeps under the home, the XDG folders or the runtime folder (where none is
# named, Qt makes one in the caller's temporary folder and leaves it there).
mkdir -p "$scratch/user" && mkdir -m 700 "$scratch/run"
HOME="$scratch/user" XDG_CONFIG_HOME="$scratch/user/.config" XDG_DATA_HOME="$scratch/user/.local/share" \
  XDG_CACHE_HOME="$scratch/user/.cache" XDG_STATE_HOME="$scratch/user/.local/state" XDG_RUNTIME_DIR="$scratch/run" \
  TEVORA_HOME="$scratch/home" MESA_SHADER_CACHE_DIR="$scratch/shader-cache" \
  QT_QPA_PLATFORM="offscreen:configfile=screen.json" EGL_PLATFORM=surfaceless SDL_AUDIODRIVER=dummy \
  TEVORA_RECORD_START_DRAWS="$scratch/draws" "$program" >"$scratch/output" 2>&1 &
pid=$!
# The program writes the list once its first frame (the editors': with the
# character) is drawn.
for _ in $(seq 1200); do
  [ -f "$scratch/draws" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -TERM "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
if [ -f "$scratch/draws" ]; then
  mv "$scratch/draws" "$list"
else
  echo "record.sh: $(basename "$program") wrote no start-draws list; it starts without compiling ahead" >&2
  cat "$scratch/output" >&2
  : > "$list"
fi
exit 0

#!/usr/bin/env bash
# Runs stand-in test programs through the tests' environment script: each gets
# a fresh empty home and XDG folders, whatever the caller's; a program that
# leaves a file there fails and is told which, one that keeps its files in a
# temporary home of its own passes, and a program's own failure stays its.
set -uo pipefail
wrapper="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The caller's own folders, which no program may see.
mine="$work/mine"
mkdir -p "$mine/home" "$mine/config" "$mine/data" "$mine/cache" "$mine/run" "$mine/tevora"
caller=(env HOME="$mine/home" XDG_CONFIG_HOME="$mine/config" XDG_DATA_HOME="$mine/data"
        XDG_CACHE_HOME="$mine/cache" XDG_RUNTIME_DIR="$mine/run" TEVORA_HOME="$mine/tevora")
run() {  # a shell command as the program; prints its output, sets rc
  out="$("${caller[@]}" "$wrapper" sh -c "$1" 2>&1)"; rc=$?
}

# Writes into each of the places a user's files live.
for place in '$HOME/.config/Tevora/HKEY_CURRENT_USER.ini' '$XDG_CONFIG_HOME/QtProject.conf' \
             '$XDG_DATA_HOME/Tevora/tmpSave00.edf' '$XDG_CACHE_HOME/mesa_shader_cache/index' \
             '$XDG_STATE_HOME/x' '$XDG_RUNTIME_DIR/pulse/native' '$HOME/.pulse-cookie'; do
  run "f=\"$place\"; mkdir -p \"\$(dirname \"\$f\")\" && echo x > \"\$f\""
  [ $rc -ne 0 ] || fail "a write to $place passed: $out"
  name="$(basename "$place")"
  grep -q "wrote into the home" <<<"$out" || fail "$place: no word about the home: $out"
  grep -q "$name" <<<"$out" || fail "$place: the file is not named: $out"
done

# A program that keeps its files under a temporary home of its own passes.
run 't=$(mktemp -d); TEVORA_HOME=$t; mkdir -p $t/config && echo x > $t/config/HKEY_CURRENT_USER.ini; rm -rf $t'
[ $rc -eq 0 ] || fail "a program with its own temporary home failed: $out"

# A failing program keeps its status, with or without a file left.
run 'exit 3'
[ $rc -eq 3 ] || fail "a program's status $rc, not 3: $out"
run 'echo x > $HOME/left; exit 4'
[ $rc -eq 4 ] || fail "a failing program that left a file: status $rc, not 4: $out"

# The program sees none of the caller's folders, no TEVORA_HOME, and a shader
# cache outside the home.
run 'echo "$HOME|$XDG_CONFIG_HOME|$XDG_DATA_HOME|$XDG_CACHE_HOME|$XDG_RUNTIME_DIR|${TEVORA_HOME-unset}|$MESA_SHADER_CACHE_DIR"'
[ $rc -eq 0 ] || fail "an empty program failed: $out"
grep -q "$mine" <<<"$out" && fail "the caller's folders reached the program: $out"
grep -q "|unset|" <<<"$out" || fail "the caller's TEVORA_HOME reached the program: $out"
home="${out%%|*}"
case "${out##*|}" in "$home"*|"") fail "the shader cache is in the home or unset: $out" ;; esac
[ ! -e "$home" ] || fail "the program's home was left behind: $home"
[ -z "$(find "$mine" -mindepth 2)" ] || fail "something reached the caller's folders: $(find "$mine" -mindepth 2)"
echo "the tests' environment gives every program an empty home and fails one that writes there"

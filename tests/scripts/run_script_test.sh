#!/usr/bin/env bash
# Runs scripts/run.sh against a stand-in cmake, many times at once: every run
# builds the sample content, all four programs and the editors' start-draws
# lists and starts the launcher, and
# a build that leaves the launcher out ends with an error instead of exit 0.
# Without a display, the script's advice and the README's (its second
# argument) each start the launcher on a virtual display as given.
set -uo pipefail
script="$1"
readme="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The script beside a stand-in install step, as in the tree.
mkdir -p "$work/tree/scripts" "$work/bin"
cp "$script" "$work/tree/scripts/run.sh"
cp "$(dirname "$script")/compiler-cache.sh" "$work/tree/scripts/"
printf '#!/bin/sh\nexit 0\n' >"$work/tree/scripts/install-deps.sh"
# The stand-in cmake records the targets asked for and, where the launcher is
# among them, makes one that says it started. A target listing would be long,
# as a real one is, for a script that still reads it through a pipe.
cat >"$work/bin/cmake" <<'STUB'
#!/bin/bash
build=""
while [ $# -gt 0 ]; do
  case "$1" in
    -B|--build) build="$2"; shift 2 ;;
    --target)
      shift
      if [ "$1" = help ]; then for i in $(seq 3000); do echo "target_$i: phony"; done; exit 0; fi
      echo "$*" >"$build/targets"
      if [ -z "${NO_LAUNCHER:-}" ] && [[ " $* " == *" Tevora "* ]]; then
        mkdir -p "$build/bin"
        if [ -n "${LAUNCHER_STAND_IN:-}" ]; then cp "$LAUNCHER_STAND_IN" "$build/bin/Tevora"
        else printf '#!/bin/sh\necho "launcher started $*"\n' >"$build/bin/Tevora"; fi
        chmod +x "$build/bin/Tevora"
      fi
      exit 0 ;;
    *) shift ;;
  esac
done
exit 0
STUB
chmod +x "$work/bin/cmake" "$work/tree/scripts/install-deps.sh"
# A stand-in xdpyinfo answers for the X display the runs name.
printf '#!/bin/sh\n[ -z "${XDPYINFO_FAILS:-}" ]\n' >"$work/bin/xdpyinfo"
chmod +x "$work/bin/xdpyinfo"
# The runs see a display as a desktop session gives one, whatever the caller has.
session=(env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY DISPLAY=:99)

runs=40
for i in $(seq $runs); do
  ( mkdir -p "$work/b$i"
    "${session[@]}" PATH="$work/bin:$PATH" TEVORA_BUILD_DIR="$work/b$i" bash "$work/tree/scripts/run.sh" --flag \
      >"$work/out$i" 2>&1; echo $? >"$work/rc$i" ) &
done
wait
for i in $(seq $runs); do
  [ "$(cat "$work/rc$i")" -eq 0 ] || fail "run $i: status $(cat "$work/rc$i"): $(cat "$work/out$i")"
  grep -qx "launcher started --flag" "$work/out$i" || fail "run $i: the launcher did not start: $(cat "$work/out$i")"
  for t in sample_data Tevora Korvel Pindle Ostra start_draws; do
    grep -qw "$t" "$work/b$i/targets" || fail "run $i: $t was not built: $(cat "$work/b$i/targets")"
  done
done

mkdir -p "$work/none"
out="$("${session[@]}" NO_LAUNCHER=1 PATH="$work/bin:$PATH" TEVORA_BUILD_DIR="$work/none" bash "$work/tree/scripts/run.sh" 2>&1)"; rc=$?
[ $rc -ne 0 ] || fail "no launcher: the script succeeded: $out"
grep -q "launcher is not" <<<"$out" || fail "no launcher: no word about it: $out"
# Without a display the script says how to get one, before it builds anything,
# and fails; a DISPLAY that names no reachable server is told the same way.
no_display_case() {  # name, then environment settings for the run
  local name="$1" dir="$work/nodisplay_$1"
  shift
  mkdir -p "$dir"
  out="$(env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY "$@" PATH="$work/bin:$PATH" \
           TEVORA_BUILD_DIR="$dir" bash "$work/tree/scripts/run.sh" 2>&1)"; rc=$?
  [ $rc -ne 0 ] || fail "$name: the script succeeded: $out"
  grep -q "graphical session" <<<"$out" || fail "$name: no word about the display: $out"
  grep -q "xvfb-run" <<<"$out" || fail "$name: no word on how to get a display: $out"
  [ ! -e "$dir/targets" ] || fail "$name: the script built before it told: $out"
}
no_display_case unset
no_display_case unreachable DISPLAY=:99 XDPYINFO_FAILS=1

# A fresh machine without a display: nothing but the shell and a few tools,
# and an install step that brings xvfb-run and xdpyinfo, as the real one
# does. The advice names a command that is there once the script has told
# it, and that command, run as given, starts the launcher on a virtual display.
fresh="$work/fresh"
mkdir -p "$fresh/bin" "$fresh/tree/scripts"
for tool in bash sh dirname mkdir chmod seq cat ln; do ln -s "$(command -v "$tool")" "$fresh/bin/$tool"; done
ln -s "$work/bin/cmake" "$fresh/bin/cmake"
cp "$script" "$fresh/tree/scripts/run.sh"
cp "$(dirname "$script")/compiler-cache.sh" "$fresh/tree/scripts/"
printf '#!/bin/sh\nln -sf "%s" "%s" "%s/"\n' "$(command -v xvfb-run)" "$(command -v xdpyinfo)" "$fresh/bin" \
  >"$fresh/tree/scripts/install-deps.sh"
chmod +x "$fresh/tree/scripts/install-deps.sh"
[ -z "$(PATH="$fresh/bin" command -v xvfb-run)" ] || fail "fresh machine: xvfb-run is there before the install"
out="$(cd "$fresh/tree" && env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY PATH="$fresh/bin" \
         TEVORA_BUILD_DIR="$fresh/build" bash scripts/run.sh 2>&1)"; rc=$?
[ $rc -ne 0 ] || fail "fresh machine: the script succeeded without a display: $out"
advice="$(grep -m1 '^  ' <<<"$out" | sed 's/^ *//')"
[ -n "$advice" ] || fail "fresh machine: no command given: $out"
[ -n "$(PATH="$fresh/bin" command -v "${advice%% *}")" ] ||
  fail "fresh machine: the advice names ${advice%% *}, which is not installed after the script told it: $out"
# The advice run as given, from the tree's top; the stand-in launcher says
# which display it started on, and xdpyinfo answers for that display.
printf '#!/bin/sh\nxdpyinfo >/dev/null && echo "launcher started on $DISPLAY"\n' >"$work/launcher"
chmod +x "$work/launcher"
out="$(cd "$fresh/tree" && env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY PATH="$fresh/bin:$PATH" \
         TEVORA_BUILD_DIR="$fresh/build" LAUNCHER_STAND_IN="$work/launcher" bash -c "$advice" 2>&1)"; rc=$?
[ $rc -eq 0 ] || fail "the advice as given: status $rc: $out"
grep -q "launcher started on :" <<<"$out" || fail "the advice as given did not start the launcher on a display: $out"

# The README's advice, typed first on a fresh machine: the packages are not in
# yet, so neither xvfb-run nor xdpyinfo is anywhere on the path.
readme_advice="$(tr '\n' ' ' <"$readme" | grep -o 'on a machine without one, `[^`]*`' | sed 's/.*`\([^`]*\)`/\1/')"
[ -n "$readme_advice" ] || fail "the README gives no command for a machine without a display"
system="$work/system"
mkdir -p "$system"
for tool in /usr/bin/* /bin/*; do
  case "${tool##*/}" in xvfb-run|xdpyinfo) ;; *) ln -sf "$tool" "$system/" ;; esac
done
rm -f "$fresh/bin/xvfb-run" "$fresh/bin/xdpyinfo"
[ -z "$(PATH="$fresh/bin:$system" command -v xvfb-run)" ] || fail "fresh machine: xvfb-run is there before the install"
out="$(cd "$fresh/tree" && env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY PATH="$fresh/bin:$system" \
         TEVORA_BUILD_DIR="$fresh/build-readme" LAUNCHER_STAND_IN="$work/launcher" bash -c "$readme_advice" 2>&1)"; rc=$?
[ $rc -eq 0 ] || fail "the README's advice typed first: status $rc: $out"
grep -q "launcher started on :" <<<"$out" || fail "the README's advice typed first did not start the launcher: $out"
echo "run.sh builds all four programs and starts the launcher, and without a display says how to get one, which works as given, as the README's does"

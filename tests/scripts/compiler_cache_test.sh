#!/usr/bin/env bash
# Runs scripts/build.sh and scripts/run.sh against a stand-in cmake that notes
# the compiler cache it would build with: a user who keeps a cache (its
# folder, its settings or CCACHE_DIR) builds with it, and one who keeps none
# gets it in the build, so that an empty home stays empty whichever script
# builds.
set -uo pipefail
scripts="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The scripts as in the tree, beside a stand-in install step.
mkdir -p "$work/tree/scripts" "$work/bin"
cp "$scripts/build.sh" "$scripts/run.sh" "$scripts/compiler-cache.sh" "$work/tree/scripts/"
printf '#!/bin/sh\nexit 0\n' >"$work/tree/scripts/install-deps.sh"
# The stand-in notes the cache of the build step and makes the launcher run.sh starts.
cat >"$work/bin/cmake" <<'STUB'
#!/bin/bash
[ "$1" = --build ] || exit 0
echo "${CCACHE_DIR:-unset}" >"$NOTE"
mkdir -p "$2/bin" && printf '#!/bin/sh\nexit 0\n' >"$2/bin/Tevora" && chmod +x "$2/bin/Tevora"
STUB
chmod +x "$work/bin/cmake" "$work/tree/scripts/install-deps.sh"

for script in build.sh run.sh; do
  # case name | what the home holds | CCACHE_DIR given | cache expected
  while IFS='|' read -r name holds given expected; do
    home="$work/home-$name"
    rm -rf "$home" "$work/note" && mkdir -p "$home"
    [ -z "$holds" ] || mkdir -p "$home/$holds"
    expected="${expected//BUILD/$work/build}"
    # run.sh is given a display as a desktop session's, which it checks for before it builds.
    env -u XDG_CACHE_HOME -u XDG_CONFIG_HOME -u CCACHE_CONFIGPATH -u CCACHE_DIR \
      HOME="$home" NOTE="$work/note" PATH="$work/bin:$PATH" TEVORA_BUILD_DIR="$work/build" \
      QT_QPA_PLATFORM=offscreen ${given:+CCACHE_DIR=$given} bash "$work/tree/scripts/$script" >/dev/null 2>&1 ||
      fail "$script, $name: the script failed"
    [ -f "$work/note" ] || fail "$script, $name: nothing was built"
    [ "$(cat "$work/note")" = "$expected" ] ||
      fail "$script, $name: the cache was $(cat "$work/note"), not $expected"
    if [ -z "$holds" ]; then
      [ -z "$(ls -A "$home")" ] || fail "$script, $name: the home is no longer empty: $(ls -A "$home")"
    fi
  done <<'CASES'
empty home|||BUILD/ccache
cache folder|.cache/ccache||unset
old cache folder|.ccache||unset
cache settings|.config/ccache/ccache.conf||unset
cache named by the caller||/elsewhere/cache|/elsewhere/cache
CASES
done
echo "scripts/build.sh and scripts/run.sh build with the user's compiler cache, or one in the build"

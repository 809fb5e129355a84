#!/usr/bin/env bash
# Runs scripts/build.sh against a stand-in cmake that notes the compiler cache
# it would build with: a user who keeps a cache (its folder, its settings or
# CCACHE_DIR) builds with it, and one who keeps none gets it in the build, so
# that an empty home stays empty.
set -uo pipefail
script="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$work/tree/scripts" "$work/bin"
cp "$script" "$work/tree/scripts/build.sh"
cat >"$work/bin/cmake" <<'STUB'
#!/bin/sh
echo "${CCACHE_DIR:-unset}" >"$NOTE"
STUB
chmod +x "$work/bin/cmake"

# case name | what the home holds | CCACHE_DIR given | cache expected
while IFS='|' read -r name holds given expected; do
  home="$work/home-$name"
  rm -rf "$home" && mkdir -p "$home"
  [ -z "$holds" ] || mkdir -p "$home/$holds"
  expected="${expected//BUILD/$work/build}"
  env -u XDG_CACHE_HOME -u XDG_CONFIG_HOME -u CCACHE_CONFIGPATH -u CCACHE_DIR \
    HOME="$home" NOTE="$work/note" PATH="$work/bin:$PATH" TEVORA_BUILD_DIR="$work/build" \
    ${given:+CCACHE_DIR=$given} bash "$work/tree/scripts/build.sh" >/dev/null 2>&1 ||
    fail "$name: build.sh failed"
  [ "$(cat "$work/note")" = "$expected" ] || fail "$name: the cache was $(cat "$work/note"), not $expected"
  if [ -z "$holds" ]; then
    [ -z "$(ls -A "$home")" ] || fail "$name: the home is no longer empty: $(ls -A "$home")"
  fi
done <<'CASES'
empty home|||BUILD/ccache
cache folder|.cache/ccache||unset
old cache folder|.ccache||unset
cache settings|.config/ccache/ccache.conf||unset
cache named by the caller||/elsewhere/cache|/elsewhere/cache
CASES
echo "scripts/build.sh builds with the user's compiler cache, or one in the build"

#!/usr/bin/env bash
# The fuzz set-up: scripts/fuzz.sh run against stand-in cmake and fuzz
# programs passes each target its seeds, a time limit per input and sanitizer
# options that end a run on the first report, and fails when a target does;
# a fuzz configuration (when clang is there) builds every library with the
# sanitizers and gives every target a corpus to start from.
set -uo pipefail
root="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# [1] The script, on stand-ins.
bin="$work/bin" build="$work/build"
mkdir -p "$bin" "$build/fuzz" "$work/seeds"
cat >"$bin/cmake" <<'STUB'
#!/bin/sh
case "$*" in *"--target help"*) printf 'fuzz_alpha: phony\nfuzz_beta: phony\n' ;; esac
exit 0
STUB
printf '#!/bin/sh\nexit 0\n' >"$bin/clang++"
echo seed >"$work/seeds/one"
echo "$work/seeds" >"$build/fuzz/fuzz_alpha.seeds"
cat >"$build/fuzz/fuzz_alpha" <<STUB
#!/bin/sh
echo "\$@" >"$work/alpha.args"
echo "\$UBSAN_OPTIONS" >"$work/alpha.ubsan"
for last in "\$@"; do :; done
ls "\$last" >"$work/alpha.corpus"
echo "#2 INITED cov: 7 ft: 9 corp: 1/5b"
echo "stat::number_of_executed_units: 5"
exit 0
STUB
printf '#!/bin/sh\necho "==1==ERROR: UndefinedBehaviorSanitizer"\nexit 1\n' >"$build/fuzz/fuzz_beta"
chmod +x "$bin"/* "$build/fuzz/fuzz_alpha" "$build/fuzz/fuzz_beta"

out="$(PATH="$bin:$PATH" TEVORA_FUZZ_BUILD_DIR="$build" bash "$root/scripts/fuzz.sh" 3 2>&1)"; rc=$?
[ $rc -ne 0 ] || fail "a target's sanitizer report did not fail the run: $out"
grep -q "fuzz_beta: failed" <<<"$out" || fail "the failing target is not named: $out"
grep -q -- "-timeout=10" "$work/alpha.args" || fail "no time limit per input: $(cat "$work/alpha.args")"
grep -q -- "-max_total_time=3" "$work/alpha.args" || fail "the run's seconds are not passed"
grep -q "halt_on_error=1" "$work/alpha.ubsan" || fail "UBSan reports do not end the run"
grep -qx "one" "$work/alpha.corpus" || fail "the target did not start from its seeds"

# [2] A fuzz configuration, where clang is installed.
if ! command -v clang++ >/dev/null; then echo "no clang: the configuration part is skipped"; exit 0; fi
fb="$work/fuzz-config"
CC=clang CXX=clang++ cmake -S "$root" -B "$fb" -G Ninja -DTEVORA_FUZZ=ON -DTEVORA_BUILD_TESTS=ON \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >"$work/configure.log" 2>&1 || fail "configure: $(tail -5 "$work/configure.log")"
grep -q '"file": ".*engine/util/bmp_image.cpp"' "$fb/compile_commands.json" || fail "no compile command for the engine"
python3 - "$fb/compile_commands.json" <<'PY' || fail "a library is built without the sanitizers"
import json, sys
for c in json.load(open(sys.argv[1])):
    if "/engine/" in c["file"] or "/platform/" in c["file"] or "/korvel/" in c["file"]:
        if "-fsanitize=fuzzer-no-link,address,undefined" not in c["command"]:
            print(c["file"]); sys.exit(1)
PY
for t in fuzz_bmp fuzz_bmp_image fuzz_catalog_file fuzz_vsq fuzz_movie_settings fuzz_settings_store \
         fuzz_physics_file fuzz_frame_scale_file fuzz_morph_target_file fuzz_player_audio fuzz_player_movie; do
  [ -f "$fb/fuzz/$t.seeds" ] || fail "$t is not declared with its seeds"
done
for list in "$fb"/fuzz/*.seeds; do
  n=0
  while IFS= read -r d; do [ -n "$d" ] && [ -d "$d" ] && n=$((n + $(find "$d" -maxdepth 1 -type f | wc -l))); done <"$list"
  [ "$n" -gt 0 ] || fail "$(basename "$list" .seeds) starts from an empty corpus"
done
echo "fuzz set-up holds"

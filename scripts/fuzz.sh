#!/usr/bin/env bash
# Builds the libFuzzer targets of the settings parser and the play-script parser with clang
# (address and undefined-behaviour sanitizers on) and runs both at once for SECONDS each
# (default 10), starting from the seed inputs in tests/fuzz/corpus/. New inputs that reach new
# code are kept in the build folder's corpus, so a later run goes on from there.
#   scripts/fuzz.sh [SECONDS] [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-10}"
out="${2:-$root/build-fuzz}"
cxx="${CXX_FUZZ:-clang++}"

if ! command -v "$cxx" >/dev/null 2>&1; then
  echo "fuzzing SKIPPED: $cxx not found (scripts/setup.sh installs clang)"
  exit 0
fi
mkdir -p "$out"
probe="$out/probe.cpp"
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$probe"
if ! "$cxx" -fsanitize=fuzzer "$probe" -o "$out/probe" 2>/dev/null; then
  echo "fuzzing SKIPPED: $cxx cannot link libFuzzer (scripts/setup.sh installs libclang-rt-14-dev)"
  exit 0
fi

# As in the CMake build, the project root is on no include path: the fuzzers see the engine only,
# through an include folder holding a link to it.
includes="$out/include"
mkdir -p "$includes"
ln -sfn "$root/engine" "$includes/engine"
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I"$includes")
build() {
  local name="$1"
  shift
  "$cxx" "${flags[@]}" "$root/tests/fuzz/${name}_fuzz.cpp" "$@" -o "$out/${name}_fuzz"
}
build settings "$root/engine/settings.cpp" "$root/engine/printable.cpp" "$root/engine/trace.cpp" \
  "$root/engine/log.cpp" &
settings_build=$!
build script "$root/engine/script.cpp" "$root/engine/printable.cpp" &
script_build=$!
wait "$settings_build"
wait "$script_build"

run() {
  local name="$1"
  mkdir -p "$out/corpus-$name"
  (cd "$out" && "./${name}_fuzz" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "corpus-$name" "$root/tests/fuzz/corpus/$name" >"$out/$name.log" 2>&1)
}
status=0
run settings &
settings_run=$!
run script &
script_run=$!
wait "$settings_run" || status=1
wait "$script_run" || status=1
for name in settings script; do
  runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/$name.log" | grep -o '[0-9]*$' || true)"
  echo "fuzzing $name parser: ${runs:-?} inputs in ${seconds}s"
done
if [ "$status" -ne 0 ]; then
  for name in settings script; do
    grep -q -e 'ERROR: libFuzzer' -e 'SUMMARY:' -e 'deadly signal' "$out/$name.log" && tail -n 60 "$out/$name.log"
  done
  echo "fuzzing FAILED: the crashing input is saved in $out (crash-*, timeout-*, oom-*)"
fi
exit "$status"

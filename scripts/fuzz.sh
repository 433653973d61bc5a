#!/usr/bin/env bash
# Builds the libFuzzer targets of what the game reads from outside (the settings file, the play
# script, pictures and sounds) with clang (address and undefined-behaviour sanitizers on) and
# runs them all at once for SECONDS each (default 10), starting from the seed inputs in
# tests/fuzz/corpus/ and, for pictures and sounds, the game's own files where a build made them
# (build/assets). New inputs that reach new code are kept in the build folder's corpus, so a
# later run goes on from there. Without clang's libFuzzer it says so and stops with status 77.
#   scripts/fuzz.sh [SECONDS] [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-10}"
out="${2:-$root/build-fuzz}"
cxx="${CXX_FUZZ:-clang++}"

if ! command -v "$cxx" >/dev/null 2>&1; then
  echo "fuzzing SKIPPED: $cxx not found (scripts/setup.sh installs clang)"
  exit 77
fi
mkdir -p "$out"
probe="$out/probe.cpp"
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$probe"
if ! "$cxx" -fsanitize=fuzzer "$probe" -o "$out/probe" 2>/dev/null; then
  echo "fuzzing SKIPPED: $cxx cannot link libFuzzer (scripts/setup.sh installs libclang-rt-14-dev)"
  exit 77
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
sdl() { pkg-config --cflags --libs "$@"; }
build settings "$root/engine/store/settings_text.cpp" &
builds=($!)
build script "$root/engine/platform/script.cpp" "$root/engine/base/printable.cpp" &
builds+=($!)
# shellcheck disable=SC2046
build picture -DENGINE_PNG_INFLATE_CHECK "$root/engine/assets/picture_header.cpp" "$root/engine/assets/file_io.cpp" "$root/engine/base/printable.cpp" \
  "$root/engine/assets/sdl_handles.cpp" \
  $(sdl sdl2 SDL2_image zlib) &
builds+=($!)
# shellcheck disable=SC2046
build sound "$root/engine/audio/sound_file.cpp" "$root/engine/audio/audio_gapless.cpp" "$root/engine/assets/file_io.cpp" \
  "$root/engine/audio/mp3_decode.cpp" $(sdl sdl2 SDL2_mixer libmpg123) &
builds+=($!)
for pid in "${builds[@]}"; do wait "$pid"; done

fuzzers=(settings script picture sound)
run() {
  local name="$1" max_len=8192 seeds=()
  mkdir -p "$out/corpus-$name"
  seeds+=("$root/tests/fuzz/corpus/$name")
  if [ "$name" = picture ] || [ "$name" = sound ]; then
    max_len=65536
    # The game's own files, as a build made them; only those small enough to be read whole.
    if [ -d "$root/build/assets" ]; then
      mkdir -p "$out/seeds-$name"
      find "$root/build/assets" -maxdepth 1 -type f -size -64k \
        \( -name '*.png' -o -name '*.jpg' -o -name '*.mp3' \) | while read -r f; do
        case "$name:$f" in
          picture:*.png | picture:*.jpg | sound:*.mp3) cp "$f" "$out/seeds-$name/" ;;
        esac
      done
      seeds+=("$out/seeds-$name")
    fi
  fi
  # The sound decoder's own leaks on forged tags are left out (see the file).
  # The whole stack of each allocation is kept, since the system's libraries have no frame pointers.
  local lsan="" asan="${ASAN_OPTIONS:-}"
  if [ "$name" = sound ]; then
    lsan="suppressions=$root/tests/fuzz/sound_leaks.supp"
    asan="${asan:+$asan:}fast_unwind_on_malloc=0"
  fi
  (cd "$out" && LSAN_OPTIONS="$lsan" ASAN_OPTIONS="$asan" "./${name}_fuzz" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "corpus-$name" "${seeds[@]}" >"$out/$name.log" 2>&1)
}
status=0
runs=()
for name in "${fuzzers[@]}"; do
  run "$name" &
  runs+=($!)
done
for pid in "${runs[@]}"; do wait "$pid" || status=1; done
for name in "${fuzzers[@]}"; do
  count="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/$name.log" | grep -o '[0-9]*$' || true)"
  echo "fuzzing $name loading: ${count:-?} inputs in ${seconds}s"
done
if [ "$status" -ne 0 ]; then
  for name in "${fuzzers[@]}"; do
    grep -q -e 'ERROR: libFuzzer' -e 'SUMMARY:' -e 'deadly signal' "$out/$name.log" && tail -n 60 "$out/$name.log"
  done
  echo "fuzzing FAILED: the crashing input is saved in $out (crash-*, timeout-*, oom-*)"
fi
exit "$status"

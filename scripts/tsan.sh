#!/usr/bin/env bash
# Builds the tests with ThreadSanitizer and runs those whose code runs on more than one thread:
# the settings writer, the signal watcher, the picture decoders and the audio decoding beside the
# mixer. A data race of ours fails the run; tests/tsan.supp names the one report left out and why.
#   scripts/tsan.sh [BUILD_DIR]      (default: build-tsan)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-$root/build-tsan}"
# Not the games that fork while their settings writer runs (LeavingRightAfterAWrite): the sanitizer
# cannot follow a child that starts a thread of its own where the parent had one.
engine='SettingsWriteBehind.*:*/FailedSave.*:EndingSignal.*:MixerMusic.*:Pictures.*:DoubleSize.*'
game='DecodeAhead.*'
for target in engine_tests game_tests; do
  PIZZA_BUILD_TARGET="$target" "$root/scripts/build.sh" "$dir" -DPIZZA_WERROR=ON -DPIZZA_TSAN=ON -DPIZZA_BENCH=OFF
done
# Forked children that start threads are the tests' own (a game ended by a signal); the
# sanitizer would end them at their first thread otherwise.
export TSAN_OPTIONS="suppressions=$root/tests/tsan.supp:halt_on_error=1:die_after_fork=0:second_deadlock_stack=1"
export SDL_AUDIODRIVER=dummy
"$dir/engine_tests" --gtest_filter="$engine"
"$dir/game_tests" --gtest_filter="$game"

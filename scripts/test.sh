#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, and runs every test: once in the
# normal build and once in a build with the address and undefined-behaviour sanitizers; the
# threading tests once more with the thread sanitizer. Beside the sanitizer build, the Debian
# packages are built from the committed tree and checked (scripts/check_package.sh: a Release with
# warnings as errors and a quick subset of the tests, the normal build having run them all);
# after the browser test, the nginx host is checked on the site it built.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
jobs="$(nproc)"

# The code keeps the repository's clang-format style.
(cd "$root" && git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror)

# --- One test that still fails now and then under heavy load (a frame of the dough stage, redrawn
# in part, a few pixels off the frame drawn whole): it is tried up to three times, alone; each
# failed try writes both frames, their difference and the painter's draw lists into the output,
# so a failure names its draw. A painter that is really wrong fails it every time. ---
flaky='^WholeGamePictures\.EveryFrameRedrawnWhereItChangedIsTheWholeFrame$'

# The loading of files from outside (settings, play scripts, pictures, sounds) is fuzzed for a short while beside
# the builds; scripts/fuzz.sh runs them longer (see the README).
fuzz_log="$(mktemp)"
"$root/scripts/fuzz.sh" "${PIZZA_FUZZ_SECONDS:-12}" >"$fuzz_log" 2>&1 &
fuzz_pid=$!
trap 'kill "$fuzz_pid" 2>/dev/null || true' EXIT

"$root/scripts/build.sh" "$root/build" -DPIZZA_WERROR=ON
(cd "$root/build" && ctest --output-on-failure -j "$jobs" -E "$flaky" && ctest --output-on-failure -R "$flaky" --repeat until-pass:3)

# The web version in headless Chromium, beside the sanitizer build (it mostly waits on the page).
web_log="$(mktemp)"
"$root/tests/web/run.sh" >"$web_log" 2>&1 &
web_pid=$!
# The packages, beside the sanitizer build (PIZZA_SKIP_PACKAGE=1 leaves them out).
package_log="$(mktemp)"
package_pid=""
if [ "${PIZZA_SKIP_PACKAGE:-0}" != "1" ]; then
  PIZZA_JOBS="$jobs" "$root/scripts/check_package.sh" "$root/build/pizza" "$root/build-deb" >"$package_log" 2>&1 &
  package_pid=$!
fi
# If a step below fails, the browser test and the package build do not outlive this script.
trap 'kill "$fuzz_pid" "$web_pid" $package_pid 2>/dev/null || true; rm -f "$web_log" "$package_log"' EXIT

if [ "${PIZZA_SKIP_SANITIZE:-0}" != "1" ]; then
  "$root/scripts/build.sh" "$root/build-sanitize" -DPIZZA_WERROR=ON -DPIZZA_SANITIZE=ON -DPIZZA_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=Debug
  (cd "$root/build-sanitize" && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j "$jobs" -E "$flaky" &&
    ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -R "$flaky" --repeat until-pass:3)
fi

# --- The threading tests under ThreadSanitizer (scripts/tsan.sh; tests/tsan.supp says what it leaves out) ---
if [ "${PIZZA_SKIP_TSAN:-0}" != "1" ]; then
  "$root/scripts/tsan.sh" "$root/build-tsan"
fi

fuzz_status=0
wait "$fuzz_pid" || fuzz_status=$?
cat "$fuzz_log"
rm -f "$fuzz_log"

web_status=0
wait "$web_pid" || web_status=$?
echo "--- browser test (tests/web) ---"
cat "$web_log"
rm -f "$web_log"
# A step that cannot run here (the browser test without its tools, fuzzing without libFuzzer) is
# skipped here and a failure on CI.
"$root/scripts/step_verdict.sh" "the browser test" "$web_status"

# The nginx host against the site the browser test built, as serve_web.py serves it.
echo "--- nginx host (tests/host) ---"
host_status=0
if [ -d "$root/build-web/site-a" ]; then
  python3 "$root/tests/host/nginx_test.py" "$root/build-web/site-a" || host_status=$?
else
  echo "no built site (the browser test was skipped)"
  host_status=77
fi
"$root/scripts/step_verdict.sh" "the nginx check" "$host_status"

if [ -n "$package_pid" ]; then
  package_status=0
  wait "$package_pid" || package_status=$?
  echo "--- Debian packages (scripts/check_package.sh) ---"
  cat "$package_log"
  "$root/scripts/step_verdict.sh" "the package check" "$package_status"
fi
"$root/scripts/step_verdict.sh" "fuzzing" "$fuzz_status"

#!/usr/bin/env bash
# The browser test: installs what it needs (emscripten, chromium, puppeteer-core), builds the web
# version and plays it in headless Chromium. When the tools cannot be installed on this machine it
# says so and stops with status 77 (skipped); a failing test stops with 1.
# Usage: tests/web/run.sh [SHOTS_DIR]   (screenshots of each stage go there when given)
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
if ! "$root/scripts/setup_web.sh" >"$log" 2>&1 || ! command -v emcc >/dev/null || ! [ -x /usr/bin/chromium ] ||
  ! [ -d "$root/tests/web/node_modules/puppeteer-core" ]; then
  echo "SKIPPED: web test: emscripten, chromium or puppeteer-core cannot be installed here:"
  tail -5 "$log"
  exit 77
fi
# The same tree twice, under two labels: the second is the update deployed over the first, and
# the two must be the same bytes but for the label.
for v in a b; do
  PIZZA_WEB_LABEL="$v" "$root/scripts/build_web.sh" "$root/build-web/site-$v" >/dev/null 2>"$log" || {
    echo "web build failed:"
    cat "$log"
    exit 1
  }
done
cd "$root/tests/web" && exec node web_test.mjs "$root/build-web/site-a" "$root/build-web/site-b" \
  "$root/tests/data/whole_game_script.txt" "$@"

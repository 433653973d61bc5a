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
site="$("$root/scripts/build_web.sh" "$root/build-web/site" 2>"$log" | tail -1)" || {
  echo "web build failed:"
  cat "$log"
  exit 1
}
cd "$root/tests/web" && exec node web_test.mjs "$site" "$root/tests/data/whole_game_script.txt" "$@"

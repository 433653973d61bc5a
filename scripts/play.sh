#!/usr/bin/env bash
# Installs what is missing, builds, and plays the game (pass pizza's options after the command).
# It shares build/ with scripts/test.sh and configures it the same way, so switching between the
# two rebuilds only what changed; it builds just the game and its assets.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
PIZZA_BUILD_TARGET=pizza "$root/scripts/build.sh" "$root/build" -DPIZZA_WERROR=ON
exec "$root/build/pizza" "$@"

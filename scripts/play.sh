#!/usr/bin/env bash
# Installs what is missing, builds, and plays the game (pass pizza's options after the command).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build" -DPIZZA_TESTS=OFF -DPIZZA_BENCH=OFF
exec "$root/build/pizza" "$@"

#!/usr/bin/env bash
# Configures and builds into the folder given (default: build), passing on any CMake options.
# PIZZA_BUILD_TARGET builds one target (and what it needs) instead of everything.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-$root/build}"
shift || true
cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
cmake --build "$dir" ${PIZZA_BUILD_TARGET:+--target "$PIZZA_BUILD_TARGET"}

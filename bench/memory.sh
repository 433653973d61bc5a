#!/usr/bin/env bash
# Peak resident memory of a whole headless game against the heaviest single scene, each scene
# started on its own (--start), left 2 s to settle and drawn once (a shot decodes what it shows).
#   bench/memory.sh [BUILD_DIR]        (default: build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf 'wait 2\nshot scene.png\n' > "$work/scene.txt"
peak() {  # prints the peak resident set in KB of one headless run
  /usr/bin/time -f "%M" "$build/pizza" --headless --trace /dev/null --store "$work/store.json" \
    --shots "$work" --assets "$build/assets" "$@" 2>&1 >/dev/null | tail -1
}
heaviest=0
heaviestName=""
for scene in Home Selection1 ProgressClassScene Play1 Play2 Play3 Play4 Play5 Play6 Play7 Play8 Play9 Play10; do
  kb=$(peak --script "$work/scene.txt" --start "$scene")
  awk -v n="$scene" -v k="$kb" 'BEGIN { printf "%-20s %7.1f MB\n", n, k / 1024 }'
  if [ "$kb" -gt "$heaviest" ]; then heaviest=$kb; heaviestName=$scene; fi
done
game=$(peak --script "$root/bench/full_game.txt")
awk -v g="$game" -v h="$heaviest" -v n="$heaviestName" \
  'BEGIN { printf "%-20s %7.1f MB\nwhole game / heaviest scene (%s): %.2f\n", "whole game", g / 1024, n, g / h }'

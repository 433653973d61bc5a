#!/usr/bin/env bash
# Peak resident memory of a whole game against the heaviest single scene, each scene started on
# its own (--start), left 2 s to settle and drawn (a shot, or the window's frames, decode what it
# shows). Headless by default; with a renderer and a size, in a window on a virtual display.
#   bench/memory.sh [BUILD_DIR] [software|opengl WxH]       (default: build, headless)
# Prints one line a scene, the whole game, and the ratio.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
renderer="${2:-}"
size="${3:-360x616}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
if [ -z "$renderer" ]; then
  printf 'wait 2\nshot scene.png\n' > "$work/scene.txt"
  cp "$root/bench/full_game.txt" "$work/game.txt"
  mode=(--headless --shots "$work")
  run=()
else
  printf 'wait 2\nquit\n' > "$work/scene.txt"
  # A window's game ends where the script does; its shot lines are for headless play.
  grep -v '^shot' "$root/bench/full_game.txt" > "$work/game.txt"
  printf 'quit\n' >> "$work/game.txt"
  mode=(--size "$size")
  w=${size%x*}; h=${size#*x}
  run=(xvfb-run -a -s "-screen 0 $((w + 64))x$((h + 64))x24")
  export SDL_RENDER_DRIVER="$renderer" SDL_AUDIODRIVER=dummy
fi
peak() {  # prints the peak resident set in KB of one run
  "${run[@]}" /usr/bin/time -f "%M" "$build/pizza" "${mode[@]}" --trace /dev/null --store "$work/store.json" \
    --assets "$build/assets" "$@" 2>&1 >/dev/null | tail -1
}
heaviest=0
heaviestName=""
for scene in Home Selection1 ProgressClassScene Play1 Play2 Play3 Play4 Play5 Play6 Play7 Play8 Play9 Play10; do
  kb=$(peak --script "$work/scene.txt" --start "$scene")
  awk -v n="$scene" -v k="$kb" 'BEGIN { printf "%-20s %7.1f MB\n", n, k / 1024 }'
  if [ "$kb" -gt "$heaviest" ]; then heaviest=$kb; heaviestName=$scene; fi
done
game=$(peak --script "$work/game.txt")
awk -v g="$game" -v h="$heaviest" -v n="$heaviestName" -v m="${renderer:-headless} ${renderer:+$size}" \
  'BEGIN { printf "%-20s %7.1f MB\n%s: whole game / heaviest scene (%s): %.2f\n", "whole game", g / 1024, m, n, g / h }'

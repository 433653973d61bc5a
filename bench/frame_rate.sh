#!/usr/bin/env bash
# The frame rate of a whole game in a window, as the player's window paces it: the saved whole
# game (bench/full_game.txt, its script followed in game time) played by build/pizza on a virtual
# display with sound through SDL's dummy driver, the software renderer and OpenGL, at a size.
#   bench/frame_rate.sh [BUILD_DIR] [WxH]      (default: build, 360x616)
# Prints a line a renderer: the frames, the wall time from the first frame to the last against the
# script's game time, frames a second, and the screen the game ended on (Home: it followed the
# script to the end).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
size="${2:-360x616}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
grep -v '^shot' "$root/bench/full_game.txt" > "$work/game.txt"
printf 'quit\n' >> "$work/game.txt"
# The script's game time: its waits, and a frame after each touch or key.
script_s=$(awk '$1 == "wait" { s += $2 } $1 == "tap" || $1 == "back" { s += 2 / 60 } $1 == "down" || $1 == "move" || $1 == "up" { s += 1 / 60 }
  $1 == "drag" { s += ($6 + 2) / 60 } END { printf "%.2f", s }' "$work/game.txt")
w=${size%x*}; h=${size#*x}
for renderer in software opengl; do
  SDL_RENDER_DRIVER=$renderer SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 $((w + 64))x$((h + 64))x24" \
    "$build/pizza" --size "$size" --store "$work/store.json" --assets "$build/assets" --script "$work/game.txt" \
    --trace "$work/trace.jsonl" --trace-draws > /dev/null 2>&1 || true
  awk -v r=$renderer -v s="$script_s" -v size="$size" '
    /"ev":"draw"/ { match($0, /"t":[0-9.]+/); t = substr($0, RSTART + 4, RLENGTH - 4) + 0; if (!n++) first = t; last = t }
    /"ev":"scene"/ { match($0, /"name":"[A-Za-z0-9]+"/); scene = substr($0, RSTART + 8, RLENGTH - 9) }
    END { printf "%s %s: %d frames in %.2f s (script %.2f s of game time), %.2f frames a second, ended in %s\n",
          r, size, n, last - first, s, (n - 1) / (last - first), scene }' "$work/trace.jsonl"
done

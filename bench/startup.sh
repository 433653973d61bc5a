#!/usr/bin/env bash
# Start-up as a player sees it: from the exec of the game (build/pizza, sound on through SDL's
# dummy driver) to its first frame presented in the window, against a bare SDL program that
# decodes and shows one small picture (bench/bare_window with the menu's 220 x 110 Play button),
# timed the same way, taking turns in the same run, on a virtual display, with the software
# renderer and with OpenGL (Mesa's software rasteriser here). Both take SDL's window set-up as the
# game's window does (SDL_FRAMEBUFFER_ACCELERATION=0: the software renderer's surface goes to X by
# shared memory, not through an OpenGL texture).
#   bench/startup.sh [BUILD_DIR] [RUNS]      (default: build, 15 runs of each)
# Prints a line a renderer: the medians in ms and game / floor.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
runs="${2:-15}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf 'wait 3600\n' > "$work/wait.txt"
export SDL_AUDIODRIVER=dummy SDL_FRAMEBUFFER_ACCELERATION=0 WORK="$work"
xvfb-run -a -s "-screen 0 800x1000x24" bash -c '
  build="$0"; runs="$1"; timer="$build/bench/exec_timer"
  median() { sort -n | awk "{ v[NR] = \$1 } END { print v[int((NR + 1) / 2)] }"; }
  for renderer in software opengl; do
    : > "$WORK/floor" ; : > "$WORK/game"
    for i in $(seq "$runs"); do
      # A pause before each: one started straight after the last starts slower.
      sleep 0.3; SDL_RENDER_DRIVER=$renderer "$timer" "$build/bench/bare_window" "$build/assets/h_btn_play.png" \
        >> "$WORK/floor"
      sleep 0.3; SDL_RENDER_DRIVER=$renderer "$timer" "$build/pizza" --store "$WORK/store.json" \
        --assets "$build/assets" --script "$WORK/wait.txt" >> "$WORK/game" 2>/dev/null
    done
    floor=$(median < "$WORK/floor"); game=$(median < "$WORK/game")
    awk -v r=$renderer -v n="$runs" -v f="$floor" -v g="$game" \
      "BEGIN { printf \"%s: exec to first present, medians of %d: floor (one small picture) %.1f ms, game %.1f ms, game / floor %.2f\\n\", r, n, f, g, g / f }"
  done
' "$build" "$runs"

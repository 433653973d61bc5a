#!/usr/bin/env bash
# Start-up as a player sees it: from the exec of the game (build/pizza, sound on through SDL's
# dummy driver) to its first frame presented in the window, against a bare SDL program
# (bench/bare_window) timed the same way, taking turns in the same run, on a virtual display, with
# the software renderer and with OpenGL (Mesa's software rasteriser here). The bare program runs
# twice: as SDL sets a window up by default, and with the hint the game's window sets
# (SDL_FRAMEBUFFER_ACCELERATION=0: the software renderer's surface goes to X by shared memory, not
# through an OpenGL texture, which makes no GL context).
#   bench/startup.sh [BUILD_DIR] [RUNS]      (default: build, 15 runs of each)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
runs="${2:-15}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf 'wait 3600\n' > "$work/wait.txt"
export SDL_AUDIODRIVER=dummy WORK="$work"
xvfb-run -a -s "-screen 0 800x1000x24" bash -c '
  build="$0"; runs="$1"; timer="$build/bench/exec_timer"
  median() { sort -n | awk "{ v[NR] = \$1 } END { print v[int((NR + 1) / 2)] }"; }
  for renderer in software opengl; do
    : > "$WORK/bare" ; : > "$WORK/hinted" ; : > "$WORK/game"
    for i in $(seq "$runs"); do
      # A pause before each: one started straight after the last starts slower.
      sleep 0.3; SDL_RENDER_DRIVER=$renderer "$timer" "$build/bench/bare_window" >> "$WORK/bare"
      sleep 0.3; SDL_RENDER_DRIVER=$renderer SDL_FRAMEBUFFER_ACCELERATION=0 "$timer" "$build/bench/bare_window" \
        >> "$WORK/hinted"
      sleep 0.3; SDL_RENDER_DRIVER=$renderer "$timer" "$build/pizza" --store "$WORK/store.json" \
        --script "$WORK/wait.txt" >> "$WORK/game" 2>/dev/null
    done
    bare=$(median < "$WORK/bare"); hinted=$(median < "$WORK/hinted"); game=$(median < "$WORK/game")
    awk -v r=$renderer -v n="$runs" -v b="$bare" -v h="$hinted" -v g="$game" \
      "BEGIN { printf \"%s: exec to first present, medians of %d: bare %.1f ms, bare with the hint %.1f ms, game %.1f ms, game / bare %.2f, game / bare with the hint %.2f\\n\", r, n, b, h, g, g / b, g / h }"
  done
' "$build" "$runs"

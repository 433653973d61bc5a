#!/usr/bin/env bash
# Start-up and whole-game frame times in a window, on a virtual display (Xvfb, no GPU), with
# the software renderer and with OpenGL (Mesa's software rasteriser here).
#   bench/window_bench.sh [BUILD_DIR] [RUNS]      (default: build, 9 start-up runs of each)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
runs="${2:-9}"
export SDL_AUDIODRIVER=dummy
xvfb-run -a -s "-screen 0 800x1000x24" bash -c '
  bench="$0/bench/window_bench"; runs="$1"
  for renderer in software opengl; do
    # A pause before each start-up: one started straight after the last had SDL'"'"'s init 5 to 15 ms
    # slower, most after the bare program, so the game (which follows it here) paid for it.
    out=$(for i in $(seq "$runs"); do
      sleep 0.2; "$bench" startup bare $renderer; sleep 0.2; "$bench" startup bare-picture $renderer
      sleep 0.2; "$bench" startup game $renderer
    done 2>/dev/null)
    # Median of each step over the runs, for the bare program and the game.
    echo "$out" | awk -v r=$renderer "
      { for (i = 2; i <= NF; ++i) { split(\$i, kv, \"=\"); key = \$1 \" \" kv[1]; n[key]++; v[key, n[key]] = kv[2]; order[key] = i } }
      END {
        for (key in n) {
          m = n[key]; for (i = 1; i <= m; ++i) a[i] = v[key, i];
          for (i = 1; i <= m; ++i) for (j = i + 1; j <= m; ++j) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
          med[key] = a[int((m + 1) / 2)]
        }
        printf \"start-up, %s renderer, medians of %d runs (ms):\\n\", r, n[\"game total\"]
        for (key in med) printf \"  %-32s %8.2f\\n\", key, med[key] | \"sort\"
        close(\"sort\")
        printf \"  game / bare: %.2f\\n\", med[\"game total\"] / med[\"bare total\"]
        printf \"  game / bare with one picture: %.2f\\n\", med[\"game total\"] / med[\"bare_picture total\"]
      }"
  done
  for renderer in software opengl; do "$bench" frames $renderer 2>/dev/null; done
' "$build" "$runs"

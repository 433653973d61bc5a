#!/usr/bin/env bash
# The software renderer's frame painter, stage by stage, at 360x616, 1080x1920 and 2160x3840: a
# whole game painted as the window paints it, against two blend loops of the same CPU in the same
# run (the plainest scalar loop, and the engine's own row blending on the widest registers the CPU
# has, each one to one over a whole frame). Prints a markdown table on stdout and nothing else.
#   bench/painter.sh [BUILD_DIR]      (default: build; build it first with scripts/build.sh)
# Takes about half a minute.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
bench="$build/bench/painter_bench"
if [ ! -x "$bench" ]; then
  echo "painter.sh: no $bench (build first: scripts/build.sh)" >&2
  exit 1
fi
out="$("$bench" 2>/dev/null)"
date="$(date -u +%Y-%m-%d)"
echo "$out" | awk -v date="$date" '
  function field(line, key,   n, i, parts, kv) {
    n = split(line, parts, " ")
    for (i = 1; i <= n; ++i) { split(parts[i], kv, "="); if (kv[1] == key) return kv[2] }
    return ""
  }
  $1 == "stage" { rows[++n] = $0 }
  $1 == "reference" {
    size = $2; plain[size] = field($0, "plain_ns_per_px")
    for (i = 3; i <= NF; ++i) if ($i !~ /^plain_/) { split($i, kv, "="); fast[size] = kv[2]; sub(/_ns_per_px$/, "", kv[1]); path[size] = kv[1] }
  }
  END {
    print "| Figure | Measured | Goal | Paired reference (same run) | Command | Date |"
    print "|---|---|---|---|---|---|"
    for (r = 1; r <= n; ++r) {
      line = rows[r]; split(line, p, " "); size = p[2]; scene = p[3]
      game = field(line, "game_ms"); core = field(line, "core_pct"); ns = field(line, "ns_per_px")
      screens = field(line, "screens"); p99 = field(line, "paint_p99_ms")
      goal = "reported"
      if (size == "1080x1920" && scene == "Play3")
        goal = (game <= 1.2) ? "at most 1.2 ms: met" : sprintf("at most 1.2 ms: not met, %.2f ms over", game - 1.2)
      if (size == "2160x3840")
        goal = (core < 25) ? "under 25 % of a core: met" : sprintf("under 25 %% of a core: not met, %.1f points over", core - 25)
      printf "| `%s` at %s: the game thread a frame (painting and update), mean | %.2f ms, %.1f %% of a core at 60 Hz (painting p99 %.2f ms); %.3f ns a pixel touched (%.2f screens blended or copied a frame) | %s | a whole frame blended one to one: plain loop %.3f ns a pixel (the painter %.2f of it), %s loop %.3f ns | `bench/painter.sh` | %s |\n", \
        scene, size, game, core, p99, ns, screens, goal, plain[size], (plain[size] > 0 ? ns / plain[size] : 0), path[size], fast[size], date
    }
  }'

#!/usr/bin/env bash
# The page of current figures: runs every benchmark, each figure beside its goal and the reference
# it is paired with in the same run, and prints BENCHMARKS.md on stdout (markdown, one table an
# area). Takes about 25 minutes on the 15-core development machine; nothing else should run.
#   bench/run_all.sh [BUILD_DIR] > BENCHMARKS.md      (default: build; build it first, scripts/build.sh)
# The figures of earlier days are in git: git log -p BENCHMARKS.md.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
for need in pizza bench/window_bench bench/bare_window bench/exec_timer bench/engine_bench; do
  if [ ! -x "$build/$need" ]; then
    echo "run_all.sh: no $build/$need (build first: scripts/build.sh)" >&2
    exit 1
  fi
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
day="$(date -u +%Y-%m-%d)"
say() { echo "run_all.sh: $*" >&2; }
# met GOAL_TEXT MEASURED LIMIT [at-most|at-least]: "GOAL: met" or how far off it is.
met() {
  awk -v g="$1" -v m="$2" -v l="$3" -v k="${4:-at-most}" -v u="${5:-}" 'BEGIN {
    if ((k == "at-most" && m <= l) || (k == "at-least" && m >= l)) printf "%s: met", g
    else printf "%s: not met, %.2f%s %s", g, (m > l ? m - l : l - m), u, (m > l ? "over" : "under") }'
}
row() { printf '| %s | %s | %s | %s | %s | %s |\n' "$@"; }
header() { printf '| Figure | Measured | Goal | Paired reference (same run) | Command | Date |\n|---|---|---|---|---|---|\n'; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

cat <<EOF
# Benchmarks

The current figures, each beside its goal and the reference it is paired with in the same run
(the machine is shared, so a figure alone moves between runs; its ratio to the paired reference
moves less). Made by \`bench/run_all.sh > BENCHMARKS.md\` (about 25 minutes) on the build of
\`scripts/build.sh\` (RelWithDebInfo) at commit $(git -C "$root" rev-parse --short HEAD), on
$(nproc) cores of $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo) (load $(cut -d' ' -f1 /proc/loadavg) when it started),
windows on a virtual display (Xvfb) with SDL's software renderer and with OpenGL (Mesa's
llvmpipe: no GPU). Earlier figures and how they were reached are in git: \`git log -p BENCHMARKS.md\`.

EOF

# --- Frames on time --------------------------------------------------------------------------
say "frame rate (about 5 minutes)"
"$root/bench/frame_rate.sh" "$build" 360x616 > "$work/fps_small" 2>/dev/null
"$root/bench/frame_rate.sh" "$build" 1080x1920 > "$work/fps_big" 2>/dev/null
say "first frame (about a minute)"
for r in software opengl; do
  xvfb-run -a -s "-screen 0 1144x1984x24" env SDL_AUDIODRIVER=dummy bash -c '
    for i in 1 2 3 4 5 6 7; do
      sleep 0.2; "$0/bench/window_bench" startup game $1 1080x1920
      sleep 0.2; "$0/bench/window_bench" startup bare-picture $1 1080x1920
    done' "$build" "$r" > "$work/first_$r" 2>/dev/null || true
done
echo "## Frames on time"
echo
header
cat "$work/fps_small" "$work/fps_big" | while read -r line; do
  renderer=${line%% *}; size=$(echo "$line" | awk '{ sub(/:$/, "", $2); print $2 }')
  frames=$(echo "$line" | sed -n 's/.*: \([0-9]*\) frames in.*/\1/p'); wall=$(echo "$line" | sed -n 's/.*frames in \([0-9.]*\) s.*/\1/p')
  script=$(echo "$line" | sed -n 's/.*(script \([0-9.]*\) s.*/\1/p'); fps=$(echo "$line" | sed -n 's/.*, \([0-9.]*\) frames a second.*/\1/p')
  scene=${line##* }
  row "whole game in a window, $renderer, $size: frames a second (the player's loop: paced on the performance counter, the script in game time)" \
    "$fps ($frames frames in $wall s)" "$(met '60.0 on average, within 0.1' "$(awk -v f="${fps:-0}" 'BEGIN { print (f > 60 ? f - 60 : 60 - f) }')" 0.1)" \
    "the script's game time: $script s" "\`bench/frame_rate.sh build $size\`" "$day"
  row "the same run: the screen it ended on" "$scene" "$(awk -v s="$scene" 'BEGIN { printf "Home (the script followed to the end): %s", s == "Home" ? "met" : "not met" }')" \
    "the script's last screen: Home" "\`bench/frame_rate.sh build $size\`" "$day"
done
# The first frame's drawing and present, a median of the runs; $1: game or bare_picture.
firstFrame() {
  awk -v who="$1" '$1 == who { for (i = 2; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] } print v["first_draw"] + v["present"] }' \
    "$2" | median
}
for r in software opengl; do
  game=$(firstFrame game "$work/first_$r"); bare=$(firstFrame bare_picture "$work/first_$r")
  row "first frame in a window, $r, 1080x1920: drawing and present, median of 7" "${game:-?} ms" \
    "$(met 'within 16.7 ms' "${game:-999}" 16.7 at-most ' ms')" \
    "a bare SDL program's first frame (one small picture) at the same size: ${bare:-?} ms" \
    "\`window_bench startup game $r 1080x1920\`" "$day"
done
echo

# --- Memory ----------------------------------------------------------------------------------
say "memory (about 12 minutes)"
echo "## Memory given back"
echo
header
for conf in "" "software 360x616" "software 1080x1920" "opengl 360x616" "opengl 1080x1920"; do
  # shellcheck disable=SC2086
  "$root/bench/memory.sh" "$build" $conf > "$work/mem" 2>/dev/null || true
  game=$(awk '$1 == "whole" { print $3 }' "$work/mem")
  line=$(grep 'whole game / heaviest' "$work/mem" || echo "? (?): ?")
  ratio=${line##*: }
  heavy=$(echo "$line" | sed -n 's/.*(\(.*\)).*/\1/p')
  heavyMb=$(awk -v s="$heavy" '$1 == s { print $2 }' "$work/mem")
  row "whole game's peak resident memory, ${conf:-headless}" "$game MB, $ratio times the heaviest scene" \
    "$(met 'at most 1.2 times the heaviest scene' "${ratio:-9}" 1.2)" "the heaviest single scene ($heavy, started on its own): $heavyMb MB" \
    "\`bench/memory.sh build${conf:+ $conf}\`" "$day"
done
echo

# --- Fades under late frames -----------------------------------------------------------------
say "fades under late frames (about 2 minutes)"
xvfb-run -a -s "-screen 0 1144x1984x24" env SDL_AUDIODRIVER=dummy \
  "$build/bench/window_bench" late opengl 1080x1920 4500 60 > "$work/late" 2>/dev/null || true
late=$(sed -n 's/.*on time, \([0-9.]*\) late.*/\1/p' "$work/late")
ontime=$(sed -n 's/.*frame: \([0-9.]*\) on time.*/\1/p' "$work/late")
echo "## Fades bounded when frames run late"
echo
header
row "screens blended in a fade's frame, OpenGL 1080x1920, every frame from frame 4500 held back 60 ms: the most" "${late:-?}" \
  "$(met 'at most 2' "${late:-9}" 2)" "the same run's fades on time: most ${ontime:-?}" \
  "\`window_bench late opengl 1080x1920 4500 60\`" "$day"
echo
echo "The fades of that run (frames each, how many late, the most screens a frame):"
awk '/fade to/ { printf "%s%s %s (%s late) %s", n++ ? ", " : "", $3, $4, substr($6, 2), $NF } END { print "." }' "$work/late"
echo

# --- Start-up --------------------------------------------------------------------------------
say "start-up (about a minute)"
"$root/bench/startup.sh" "$build" 15 > "$work/startup" 2>/dev/null || true
echo "## Start-up, told honestly"
echo
header
while read -r line; do
  renderer=${line%%:*}; floor=$(echo "$line" | sed -n 's/.*picture) \([0-9.]*\) ms.*/\1/p')
  game=$(echo "$line" | sed -n 's/.*, game \([0-9.]*\) ms.*/\1/p'); ratio=${line##* }
  row "start-up, $renderer: from exec to the first present, median of 15 (\`bench/startup.sh\` prints game / floor)" \
    "$game ms, $ratio times the floor" "$(met 'at most 1.15 times the floor' "${ratio:-9}" 1.15)" \
    "a bare SDL program that decodes and shows one 220 x 110 picture: $floor ms" "\`bench/startup.sh build 15\`" "$day"
done < "$work/startup"
echo

# --- The painter -----------------------------------------------------------------------------
if [ -x "$root/bench/painter.sh" ]; then
  say "painter (about half a minute)"
  echo "## The software painter"
  echo
  "$root/bench/painter.sh" "$build" 2>/dev/null || echo "(bench/painter.sh failed in this run)"
  echo
fi

# --- The engine's own loops ------------------------------------------------------------------
say "engine (about half a minute)"
"$build/bench/engine_bench" --benchmark_min_time=0.5 --benchmark_format=csv 2>/dev/null > "$work/engine" || true
echo "## The engine's frame work"
echo
header
eng() { awk -F, -v n="\"$1\"" '$1 == n { printf "%.1f", $4 / 1000 }' "$work/engine"; }
row "\`BM_ActionsOf1000Nodes\`: a frame's update of 1,000 nodes, each running a six-step sequence" "$(eng BM_ActionsOf1000Nodes) us" \
  "$(met 'under 5 % of a 60 Hz frame (833 us)' "$(eng BM_ActionsOf1000Nodes)" 833 at-most ' us')" "a 60 Hz frame: 16,667 us" \
  "\`engine_bench\`" "$day"
e=$(eng BM_DrawFrameEngine); r=$(eng BM_DrawFrameRawSdl)
ratio=$(awk -v e="$e" -v r="$r" 'BEGIN { printf "%.2f", r > 0 ? e / r : 0 }')
row "\`BM_DrawFrameEngine\`: 60 turned sprites and 1,000 particles through the engine, SDL's software renderer, 640 x 1096" \
  "$e us, $ratio times the floor" "$(met 'at most 1.15 times the floor' "$ratio" 1.15)" \
  "\`BM_DrawFrameRawSdl\`, the same quads sent to SDL by hand: $r us" "\`engine_bench\`" "$day"
p=$(eng BM_ParticleUpdatePerParticle)
row "\`BM_ParticleUpdatePerParticle\`: one update of a 1,000-particle emitter" "$p us" "reported" "" "\`engine_bench\`" "$day"
echo

# --- The web build ---------------------------------------------------------------------------
echo "## The web build"
echo
if [ -f "$root/bench/web_figures.md" ]; then
  cat "$root/bench/web_figures.md"
else
  echo "Not run by \`bench/run_all.sh\`: the browser benchmarks (\`bench/web_*.mjs\`) need the web build"
  echo "and Chromium, and a set of visits against a reference site takes about ten minutes more."
fi
echo

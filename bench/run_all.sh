#!/usr/bin/env bash
# The page of current figures: runs every benchmark, each figure beside its goal and the reference
# it is paired with in the same run, and prints BENCHMARKS.md on stdout (markdown, one table an
# area). Takes about 20 minutes on the 15-core development machine; nothing else should run.
#   bench/run_all.sh [BUILD_DIR] > BENCHMARKS.md      (default: build; build it first, scripts/build.sh)
# The figures of earlier days are in git: git log -p BENCHMARKS.md.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
for need in pizza bench/window_bench bench/bare_window bench/exec_timer bench/engine_bench bench/audio_bench; do
  if [ ! -x "$build/$need" ]; then
    echo "run_all.sh: no $build/$need (build first: scripts/build.sh)" >&2
    exit 1
  fi
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
day="$(date -u +%Y-%m-%d)"
say() { echo "run_all.sh: $*" >&2; }
# PIZZA_BENCH_ONLY=startup,engine runs only those areas (frames, memory, fades, startup, painter,
# engine, assets, web): a partial page, for a quick look.
want() { [ -z "${PIZZA_BENCH_ONLY:-}" ] || [[ ",$PIZZA_BENCH_ONLY," == *",$1,"* ]]; }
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
moves less). Made by \`bench/run_all.sh > BENCHMARKS.md\` (about 20 minutes) on the build of
\`scripts/build.sh\` (RelWithDebInfo) at commit $(git -C "$root" rev-parse --short HEAD), on
$(nproc) cores of $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo) (load $(cut -d' ' -f1 /proc/loadavg) when it started),
windows on a virtual display (Xvfb) with SDL's software renderer and with OpenGL (Mesa's
llvmpipe: no GPU). Earlier figures and how they were reached are in git: \`git log -p BENCHMARKS.md\`.

EOF

# --- Frames on time --------------------------------------------------------------------------
if want frames; then

say "frame rate (about 5 minutes)"
"$root/bench/frame_rate.sh" "$build" 360x616 > "$work/fps_small" 2>/dev/null
"$root/bench/frame_rate.sh" "$build" 1080x1920 > "$work/fps_big" 2>/dev/null
say "first frame (about a minute)"
for r in software opengl; do
  # The window's own hint for both (SDL_FRAMEBUFFER_ACCELERATION=0), as bench/startup.sh sets it.
  xvfb-run -a -s "-screen 0 1144x1984x24" env SDL_AUDIODRIVER=dummy SDL_FRAMEBUFFER_ACCELERATION=0 bash -c '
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
  scene=${line##* }; late=$(echo "$line" | sed -n 's/.*, \([0-9]*\) more than 17.5 ms apart.*/\1/p')
  row "whole game in a window, $renderer, $size: frames a second (the player's loop: paced on the performance counter, the script in game time)" \
    "$fps ($frames frames in $wall s; $late more than 17.5 ms after the last)" "$(awk -v f="${fps:-0}" 'BEGIN { d = f > 60 ? f - 60 : 60 - f
      printf "60.0 on average, within 0.1: %s", d <= 0.1 ? "met" : sprintf("not met, %.2f %s", d, f > 60 ? "over" : "under") }')" \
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
fi

# --- Memory ----------------------------------------------------------------------------------
if want memory; then

say "memory (about 10 minutes)"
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
fi

# --- Fades under late frames -----------------------------------------------------------------
if want fades; then

say "fades under late frames (about 4 minutes)"
echo "## Fades bounded when frames run late"
echo
header
for renderer in opengl software; do
  xvfb-run -a -s "-screen 0 1144x1984x24" env SDL_AUDIODRIVER=dummy \
    "$build/bench/window_bench" late $renderer 1080x1920 4500 60 > "$work/late-$renderer" 2>/dev/null || true
  late=$(sed -n 's/.*on time, \([0-9.]*\) late.*/\1/p' "$work/late-$renderer")
  ontime=$(sed -n 's/.*frame: \([0-9.]*\) on time.*/\1/p' "$work/late-$renderer")
  outside=$(sed -n 's/.*outside fades \([0-9.]*\).*/\1/p' "$work/late-$renderer")
  row "screens blended in a fade's frame, $renderer 1080x1920, every frame from frame 4500 held back 60 ms: the most" \
    "${late:-?}" "$(met 'at most 2' "${late:-9}" 2)" "the same run's fades on time: most ${ontime:-?}" \
    "\`window_bench late $renderer 1080x1920 4500 60\`" "$day"
  row "the same run, frames outside fades: the most" "${outside:-?}" "$(met 'at most 2' "${outside:-9}" 2)" \
    "the same run's fades on time: most ${ontime:-?}" "\`window_bench late $renderer 1080x1920 4500 60\`" "$day"
done
for renderer in opengl software; do
  echo
  echo "The fades of the $renderer run (frames each, how many late, the most screens a frame):"
  awk '/fade to/ { printf "%s%s %s (%s late) %s", n++ ? ", " : "", $3, $4, substr($6, 2), $9 } END { print "." }' \
    "$work/late-$renderer"
done
echo
fi

# --- Start-up --------------------------------------------------------------------------------
if want startup; then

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
fi

# --- The painter -----------------------------------------------------------------------------
if want painter; then

if [ -x "$root/bench/painter.sh" ]; then
  say "painter (about half a minute)"
  echo "## The software painter"
  echo
  "$root/bench/painter.sh" "$build" 2>/dev/null || echo "(bench/painter.sh failed in this run)"
  echo
fi
fi

# --- The engine's own loops ------------------------------------------------------------------
if want engine; then

say "engine (about half a minute)"
"$build/bench/engine_bench" --benchmark_min_time=0.5 2>/dev/null > "$work/engine" || true
echo "## The engine's frame work"
echo
header
# A benchmark's time in microseconds, from Google Benchmark's table.
eng() { awk -v n="$1" '$1 == n { f = $3 == "ns" ? 0.001 : $3 == "ms" ? 1000 : 1; printf "%.1f", $2 * f }' "$work/engine"; }
row "\`BM_ActionsOf1000Nodes\`: a frame's update of 1,000 nodes, each running a six-step sequence" "$(eng BM_ActionsOf1000Nodes) us" \
  "$(met 'under 5 % of a 60 Hz frame (833 us)' "$(eng BM_ActionsOf1000Nodes)" 833 at-most ' us')" "a 60 Hz frame: 16,667 us" \
  "\`engine_bench\`" "$day"
e=$(eng BM_DrawFrameEngine); r=$(eng BM_DrawFrameRawSdl)
ratio=$(awk -v e="$e" -v r="$r" 'BEGIN { printf "%.2f", (r > 0 ? e / r : 0) }')
row "\`BM_DrawFrameEngine\`: 60 turned sprites and 1,000 particles through the engine, SDL's software renderer, 640 x 1096" \
  "$e us, $ratio times the floor" "$(met 'at most 1.15 times the floor' "$ratio" 1.15)" \
  "\`BM_DrawFrameRawSdl\`, the same quads sent to SDL by hand: $r us" "\`engine_bench\`" "$day"
p=$(eng BM_ParticleUpdatePerParticle)
row "\`BM_ParticleUpdatePerParticle\`: one update of a 1,000-particle emitter" "$p us" "reported" "" "\`engine_bench\`" "$day"
echo
fi

# --- Assets and sound ------------------------------------------------------------------------
if want assets; then

say "assets and sound (about half a minute)"
"$root/bench/asset_sizes.sh" "$build/assets" > "$work/assets" 2>/dev/null || true
SDL_AUDIODRIVER=dummy "$build/bench/audio_bench" "$build/assets" > "$work/audio" 2>/dev/null || true
echo "## Assets and sound"
echo
header
while IFS= read -r line; do
  row "assets: ${line%%:*}" "${line#*: }" "reported" "" "\`bench/asset_sizes.sh build/assets\`" "$day"
done < "$work/assets"
cut=$(awk '/^m_/ && $(NF - 1) + 0 > late { late = $(NF - 1) + 0 } /^m_/ && $NF + 0 > seam { seam = $NF + 0 }
  END { printf "%.2f %.2f", late, seam }' "$work/audio")
files=$(grep -c '^m_.*gapless' "$work/audio" || true)
row "sounds after the gapless cut, every shipped MP3 ($files) by every decoder: the latest first sample, the longest loop seam" \
  "${cut% *} ms, ${cut#* } ms" "$(met 'at most 1 ms late' "${cut% *}" 1 at-most ' ms'); $(met 'a seam of at most 5 ms' "${cut#* }" 5 at-most ' ms')" \
  "before the cut, raw with the tag frame decoded as audio (the web's dr_mp3): $(awk '/as dr_mp3/ { print $(NF - 4); exit }' "$work/audio") ms late" \
  "\`SDL_AUDIODRIVER=dummy audio_bench build/assets\`" "$day"
game=$(sed -n 's/^game backend: //p' "$work/audio")
ref=$(sed -n 's/^buffer 1024 frames[^:]*: //p' "$work/audio")
row "an effect's wait from the call to the mix that takes it, the game's mixer (SDL's dummy driver)" "${game:-?}" "reported" \
  "SDL_mixer alone at a 1024-frame buffer: ${ref:-?}" "\`SDL_AUDIODRIVER=dummy audio_bench build/assets\`" "$day"
echo
fi

# --- The web build ---------------------------------------------------------------------------
if want web; then

echo "## The web build"
echo
if [ -f "$root/bench/web_figures.md" ]; then
  cat "$root/bench/web_figures.md"
else
  echo "Not run by \`bench/run_all.sh\`: the browser benchmarks (\`bench/web_*.mjs\`) need the web build"
  echo "and Chromium, and a set of visits against a reference site takes about ten minutes more."
fi
echo
fi

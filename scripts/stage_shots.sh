#!/usr/bin/env bash
# Plays the saved whole square-pizza game headless and photographs every stage on the way (and
# the exit panel, the loading bar, the milk pouring and the celebration), at one screen size.
#   scripts/stage_shots.sh OUTDIR WxH [BUILD] [ASSETS]
# BUILD defaults to build/, ASSETS to BUILD/assets (another folder shows other pictures, for a
# before and after). With ffmpeg on the machine, OUTDIR/stages.jpg puts them side by side.
set -euo pipefail
out=$1 size=$2 build=${3:-build}
assets=${4:-$build/assets}
here="$(cd "$(dirname "$0")/.." && pwd)"
mkdir -p "$out"
store="$(mktemp -d)"
trap 'rm -rf "$store"' EXIT
play() {  # NAME START-SCENE SCRIPT-TEXT
  printf '%b' "$3" > "$store/$1.txt"
  "$build/pizza" --headless --script "$store/$1.txt" --trace /dev/null --assets "$assets" \
    --store "$store/settings.json" --shots "$out" --size "$size" --seed 1 ${2:+--start "$2"} >/dev/null
}
# The whole game, a picture where each of its dumps stands; the milk as it pours.
awk '/^dump$/ { n++; printf "shot game_%02d.png\n", n; next }
     /^tap 320 848$/ { taps++; print; if (taps == 2) { print "frames 140"; print "shot pouring.png" }; next }
     { print }' "$here/tests/data/whole_game_script.txt" > "$store/game.txt"
"$build/pizza" --headless --script "$store/game.txt" --trace /dev/null --assets "$assets" \
  --store "$store/settings.json" --shots "$out" --size "$size" --seed 1 >/dev/null
play exit Home 'wait 2\nback\nwait 1\nshot exit.png\n'
play loading ProgressClassScene 'wait 5.2\nshot loading.png\n'
bites="$(for i in $(seq 20); do printf 'tap %d %d\\n' $((280 + i % 5 * 20)) $((460 + i % 4 * 25)); done)"
play eat Play10 "wait 2.2\n${bites}wait 0.8\nshot celebration.png\n"
if command -v ffmpeg >/dev/null; then
  # Home, shape, loading, dough (salt, milk, mixer), rolling, spreading, baking, sauce (before
  # and after), vegetables,
  # toppings, meat, final topping, serving, celebration, exit panel.
  pick=(game_01 game_02 loading game_05 pouring game_09 game_11 game_13 game_16 game_19 game_21 game_23
        game_25 game_27 game_29 game_31 celebration exit)
  args=()
  for p in "${pick[@]}"; do args+=(-i "$out/$p.png"); done
  ffmpeg -v error -y "${args[@]}" -filter_complex \
    "$(for i in "${!pick[@]}"; do printf '[%d]scale=240:-1[s%d];' "$i" "$i"; done)$(for i in "${!pick[@]}"; do printf '[s%d]' "$i"; done)xstack=inputs=${#pick[@]}:grid=9x2:fill=white" \
    -frames:v 1 -q:v 4 "$out/stages.jpg"
fi

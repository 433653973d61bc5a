#!/usr/bin/env bash
# Sizes of the generated pictures and sounds, 1x and 2x, raw and with each file gzip -9 (as a
# web server sends them), split into the web page's two packs as scripts/build_web.sh splits
# them: the main menu's pictures and its click, then the rest with the other sounds.
#   bench/asset_sizes.sh [ASSETS]      (default build/assets)
# What one device downloads from the built page, for each screen and language: scripts/web_sizes.py.
set -euo pipefail
d=${1:-build/assets}
kb() {  # FILES... -> "raw KB, gzip KB"
  local raw=0 gz=0
  for f in "$@"; do raw=$((raw + $(wc -c < "$f"))); gz=$((gz + $(gzip -9c "$f" | wc -c))); done
  echo "$((raw / 1024)) KB raw, $((gz / 1024)) KB gzip"
}
for set in 1x 2x; do
  p=$d; [ $set = 2x ] && p=$d/2x
  pictures=() first=() rest=()
  for f in "$p"/*; do
    n=$(basename "$f")
    case "$n" in *.mp3 | icon_* | .*) continue ;; esac
    [ -f "$f" ] || continue
    pictures+=("$f")
    case "$n" in h_* | e_*) first+=("$f") ;; *) rest+=("$f") ;; esac
  done
  for f in "$d"/*.mp3; do
    case "$(basename "$f")" in m_click.mp3) first+=("$f") ;; *) rest+=("$f") ;; esac
  done
  echo "$set pictures (${#pictures[@]}): $(kb "${pictures[@]}")"
  echo "$set menu pack: $(kb "${first[@]}")"
  echo "$set rest pack: $(kb "${rest[@]}")"
done
echo "sounds: $(kb "$d"/*.mp3)"

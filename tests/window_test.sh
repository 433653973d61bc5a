#!/usr/bin/env bash
# The desktop window under Xvfb: it opens, draws the main menu, and a real mouse click on
# Rate Us reaches the game. Also resizes the window and clicks More Games in the new shape, and
# (with a window manager to iconify it) minimises and restores it: the game goes to the
# background and comes back.
set -euo pipefail
pizza="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf 'wait 3\nquit\n' > "$work/script.txt"
xvfb-run -a -s "-screen 0 800x1000x24" bash -c '
  set -e
  if command -v twm >/dev/null; then twm >/dev/null 2>&1 & sleep 0.5; fi
  "$0" --trace "$1/trace.jsonl" --store "$1/store.json" --script "$1/script.txt" 2>"$1/stderr.txt" &
  pid=$!
  wid=$(xdotool search --sync --name "Pizza Maker" | head -1)
  sleep 0.5
  # Rate Us at design (577, 122) in the 360 x 616 window.
  xdotool mousemove --window "$wid" 325 547 click 1
  sleep 0.3
  xdotool windowsize --sync "$wid" 480 600
  sleep 0.3
  # More Games at design (420, 122) in 480 x 600.
  xdotool mousemove --window "$wid" 315 533 click 1
  if command -v twm >/dev/null; then
    sleep 0.3
    xdotool windowminimize --sync "$wid"
    sleep 1
    xdotool windowmap --sync "$wid"
  fi
  wait $pid
' "$pizza" "$work"
grep -q '"command":"rateUs"' "$work/trace.jsonl" || { echo "no rateUs in the trace"; cat "$work/trace.jsonl"; exit 1; }
grep -q '"command":"moreGames"' "$work/trace.jsonl" || { echo "no moreGames after the resize"; cat "$work/trace.jsonl"; exit 1; }
grep -q '"ev":"exit"' "$work/trace.jsonl" || { echo "the window did not end by its script"; exit 1; }
if command -v twm >/dev/null; then
  grep -q '"ev":"background"' "$work/trace.jsonl" || { echo "minimising did not send the game to the background"; exit 1; }
  grep -q '"ev":"foreground"' "$work/trace.jsonl" || { echo "restoring did not bring the game back"; exit 1; }
fi
echo "window test passed"

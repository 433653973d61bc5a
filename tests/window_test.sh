#!/usr/bin/env bash
# The desktop window under Xvfb. `clicks`: it opens, draws the main menu, and a real mouse click
# on Rate Us reaches the game and its link reaches the opener (a recorder here, never a browser);
# then it resizes the window and clicks More Games in the new shape. `minimise`: under a window
# manager that can iconify it, minimising sends the game to the background and restoring brings it
# back. Either way the game ends on SIGTERM, which reaches it as a quit, and must say so in its
# trace with status 0. A third argument names SDL's render driver to use (the clicks test runs
# with the software renderer too, which redraws only what changed in the window's surface).
#
# The places clicked come from the game's layout tables (LAYOUT_PLACES names the program that
# prints them), turned into the window's pixels as the game stretches its design space over it.
#
# Every step waits for the game's own word in the trace, never for a fixed time, so a loaded
# machine only makes the test slower. Without a window manager the minimise test exits 77, which
# the test runner reports as skipped; it is never counted as passed.
set -euo pipefail
pizza="$1"
places="${LAYOUT_PLACES:?LAYOUT_PLACES must name the layout_places program}"
mode="${2:-clicks}"
driver="${3:-}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The script only keeps the window open; the test decides when it ends.
printf 'wait 3600\n' > "$work/script.txt"
cat > "$work/opener.sh" <<'EOF'
#!/bin/sh
printf '%s\n' "$1" >> "$(dirname "$0")/opened.txt"
EOF
chmod +x "$work/opener.sh"

status=0
xvfb-run -a -s "-screen 0 800x1000x24" env WORK="$work" PIZZA="$pizza" MODE="$mode" PLACES="$places" ${driver:+SDL_RENDER_DRIVER=$driver} bash -c '
  set -euo pipefail
  trace="$WORK/trace.jsonl"
  step_timeout=90
  # Waits until the trace holds a line matching $1; $2 says what for.
  await() {
    local deadline=$((SECONDS + step_timeout))
    until grep -q "$1" "$trace" 2>/dev/null; do
      if ! kill -0 "$pid" 2>/dev/null; then echo "the game ended while waiting for $2"; cat "$WORK/stderr.txt"; exit 1; fi
      if [ "$SECONDS" -ge "$deadline" ]; then echo "no $2 within ${step_timeout} s"; cat "$trace"; exit 1; fi
      sleep 0.1
    done
  }
  parent_of() { xwininfo -tree -id "$1" | sed -n "s/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p"; }
  root_id() { xwininfo -root | sed -n "s/^xwininfo: Window id: \(0x[0-9a-f]*\).*/\1/p"; }
  # The window pixel (x y) of a named place in a window of $2 x $3: the design space is stretched
  # over the window, its y running up from the bottom.
  pixel_of() {
    local size place
    size=$("$PLACES" screen.size)
    place=$("$PLACES" "$1")
    awk -v s="$size" -v p="$place" -v w="$2" -v h="$3" "BEGIN {
      split(s, d, \" \"); split(p, q, \" \")
      printf \"%d %d\", int(q[1] * w / d[1] + 0.5), int((d[2] - q[2]) * h / d[2] + 0.5) }"
  }

  # twm asks for a font set that Xvfb lacks in UTF-8 locales and exits at once; in the C locale
  # it falls back to the server built-in font.
  wm=""
  if command -v twm >/dev/null; then
    LC_ALL=C twm >"$WORK/twm.txt" 2>&1 &
    wm=$!
  fi

  SDL_AUDIODRIVER=dummy PIZZA_URL_OPENER="$WORK/opener.sh" "$PIZZA" --trace "$trace" --store "$WORK/store.json" \
    --script "$WORK/script.txt" 2>"$WORK/stderr.txt" &
  pid=$!
  await "\"ev\":\"scene\",\"name\":\"Home\"" "main menu"
  # The menu is built before the renderer is made, and a click before the window is on the
  # screen goes nowhere: the renderer first, then the window shown.
  await "\"ev\":\"renderer\"" "renderer"
  wid=$(xdotool search --sync --onlyvisible --name "Pizza Maker" | sed -n 1p)

  # A window manager is running when it has taken the window into a frame of its own.
  managed=0
  if [ -n "$wm" ]; then
    deadline=$((SECONDS + step_timeout))
    while kill -0 "$wm" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do
      if [ "$(parent_of "$wid")" != "$(root_id)" ]; then managed=1; break; fi
      sleep 0.1
    done
  fi

  skipped=0
  if [ "$MODE" = clicks ]; then
    # Rate Us in the 360 x 616 window.
    xdotool mousemove --window "$wid" $(pixel_of home.rateUs 360 616) click 1
    await "\"command\":\"rateUs\"" "rateUs after the click"
    xdotool windowsize --sync "$wid" 480 600
    # More Games in 480 x 600.
    xdotool mousemove --window "$wid" $(pixel_of home.moreGames 480 600) click 1
    await "\"command\":\"moreGames\"" "moreGames after the resize"
  elif [ "$managed" = 1 ]; then
    xdotool windowminimize --sync "$wid"
    await "\"ev\":\"background\"" "background after minimising"
    xdotool windowmap --sync "$wid"
    await "\"ev\":\"foreground\"" "foreground after restoring"
  else
    echo "SKIPPED minimise and restore: no window manager is running here ($(head -1 "$WORK/twm.txt" 2>/dev/null))"
    skipped=1
  fi

  # The sound device opens once the sound library is in, which the window loads after its first
  # frame while the frames go on (it opens with the frames, so a window minimised before then
  # opens it once it is back).
  await "\"ev\":\"audio_device\"" "the sound device"
  kill -TERM "$pid"
  status=0
  wait "$pid" || status=$?
  [ "$status" = 0 ] || { echo "the game ended with status $status"; cat "$WORK/stderr.txt"; exit 1; }
  [ -z "$wm" ] || kill "$wm" 2>/dev/null || true
  [ "$skipped" = 0 ] || exit 77
' || status=$?
[ "$status" = 0 ] || exit "$status"
grep -q '"ev":"exit","status":0' "$work/trace.jsonl" || { echo "the game did not end by its own quit"; cat "$work/trace.jsonl"; exit 1; }
grep -q '"ev":"audio_device","buffer":512' "$work/trace.jsonl" || { echo "no audio device of 512 frames traced"; exit 1; }
if [ -n "$driver" ]; then
  grep -q "\"ev\":\"renderer\",\"name\":\"$driver\"" "$work/trace.jsonl" || { echo "the game did not draw with $driver"; grep '"renderer"' "$work/trace.jsonl"; exit 1; }
fi
if [ "$mode" = clicks ]; then
  # Both links went to the recorder, in order, and nothing else was opened.
  opened="$(cat "$work/opened.txt" 2>/dev/null || true)"
  [ "$(printf '%s\n' "$opened" | wc -l)" = 2 ] || { echo "expected two links opened, got: $opened"; exit 1; }
  # No pipe into head here: under pipefail the writer's broken pipe would fail the check.
  [[ "${opened%%$'\n'*}" == market://details\?id=* ]] || { echo "Rate Us opened: $opened"; exit 1; }
fi
if grep -q '"ev":"warning"' "$work/trace.jsonl"; then echo "warnings in the window:"; grep '"ev":"warning"' "$work/trace.jsonl"; exit 1; fi
echo "window test ($mode) passed"

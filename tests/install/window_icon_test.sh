#!/usr/bin/env bash
# window_icon_test.sh PIZZA [OPTION...]: under Xvfb, the game's window carries its icon
# (_NET_WM_ICON, 192 x 192) and its title; with --fullscreen it opens full screen, and F11 gives
# the window back (as SDL has it: Xvfb has no window manager to resize it). The game ends on SIGTERM with status 0. Every step waits for the game's own
# word in the trace or for the X server's answer, never for a fixed time.
set -euo pipefail
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf 'wait 3600\n' > "$work/script.txt"
xvfb-run -a -s "-screen 0 800x1000x24" env WORK="$work" bash -s -- "$@" <<'EOS'
  set -euo pipefail
  trace="$WORK/trace.jsonl"
  await() {  # PATTERN WHAT
    local deadline=$((SECONDS + 90))
    until grep -q "$1" "$trace" 2>/dev/null; do
      if ! kill -0 "$pid" 2>/dev/null; then echo "the game ended while waiting for $2"; cat "$WORK/stderr.txt"; exit 1; fi
      if [ "$SECONDS" -ge "$deadline" ]; then echo "no $2 within 90 s"; exit 1; fi
      sleep 0.1
    done
  }
  pizza="$1"
  shift
  SDL_AUDIODRIVER=dummy "$pizza" --trace "$trace" --store "$WORK/store.json" --script "$WORK/script.txt" --fullscreen \
    "$@" 2>"$WORK/stderr.txt" &
  pid=$!
  await '"ev":"renderer"' "renderer"
  wid=$(xdotool search --sync --onlyvisible --name "^Pizza Maker$" | sed -n 1p)
  # The icon comes with the game's first frame, just after the window is shown.
  deadline=$((SECONDS + 90))
  until icon=$(xprop -id "$wid" _NET_WM_ICON | head -c 300); [[ "$icon" == *"Icon ("* ]]; do
    if ! kill -0 "$pid" 2>/dev/null || [ "$SECONDS" -ge "$deadline" ]; then break; fi
    sleep 0.1
  done
  case "$icon" in
    *"Icon (192 x 192)"*) echo "window icon: 192 x 192" ;;
    *) echo "the window has no icon: $icon"; exit 1 ;;
  esac
  await '"ev":"fullscreen","on":true' "full screen at the start"
  xdotool key --window "$wid" F11
  await '"ev":"fullscreen","on":false' "a window after F11"
  echo "full screen at the start, a window after F11"
  kill -TERM "$pid"
  status=0
  wait "$pid" || status=$?
  [ "$status" = 0 ] || { echo "the game ended with status $status on SIGTERM"; cat "$WORK/stderr.txt"; exit 1; }
EOS

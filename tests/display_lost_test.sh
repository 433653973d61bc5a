#!/usr/bin/env bash
# The X server goes away under the running window game (the session ends, the server crashes):
# the game must end without a crash in its clean-up (it used to segfault every time), with the
# choice it had just made saved and its trace written out to its exit line (status 1). Its own Xvfb, which the test kills.
set -euo pipefail
pizza="$1"
assets="$2"
work="$(mktemp -d)"
xvfb=""
game=""
cleanup() {
  [ -n "$game" ] && kill -9 "$game" 2>/dev/null || true
  [ -n "$xvfb" ] && kill -9 "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# Home, Play, then the square shape, which is stored at the touch; then the window stays open.
printf 'wait 1\ntap 491 272\nwait 2.2\ntap 420 308\nwait 3600\n' >"$work/script.txt"

exec 3>"$work/display.txt"
Xvfb -displayfd 3 -screen 0 800x1000x24 -nolisten tcp >"$work/xvfb.txt" 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 1 300); do [ -s "$work/display.txt" ] && break; sleep 0.1; done
display=":$(head -n1 "$work/display.txt")"
[ "$display" != ":" ] || { echo "Xvfb did not start"; cat "$work/xvfb.txt"; exit 1; }

DISPLAY="$display" SDL_AUDIODRIVER=dummy "$pizza" --assets "$assets" --trace "$work/trace.jsonl" \
  --store "$work/store.json" --script "$work/script.txt" 2>"$work/stderr.txt" &
game=$!
deadline=$((SECONDS + 90))
until grep -q '"ev":"store"' "$work/trace.jsonl" 2>/dev/null; do
  kill -0 "$game" 2>/dev/null || { echo "the game ended early"; cat "$work/stderr.txt"; exit 1; }
  [ "$SECONDS" -lt "$deadline" ] || { echo "no choice stored within 90 s"; exit 1; }
  sleep 0.05
done
kill -9 "$xvfb"
xvfb=""
status=0
wait "$game" || status=$?
game=""
if [ "$status" -ge 128 ]; then
  echo "the game died of signal $((status - 128)) when the display went away"
  cat "$work/stderr.txt"
  exit 1
fi
grep -q '"Pizza":1' "$work/store.json" || { echo "the choice was lost:"; cat "$work/store.json" 2>/dev/null; exit 1; }
grep -q '"ev":"store"' "$work/trace.jsonl" || { echo "the trace was lost"; exit 1; }
[ "$status" = 1 ] || { echo "the game ended with status $status, not 1, when the display went away"; exit 1; }
tail -n1 "$work/trace.jsonl" | grep -q '"ev":"exit","status":1}' ||
  { echo "the trace does not end with the exit:"; tail -n3 "$work/trace.jsonl"; exit 1; }
echo "the game ended with status $status when the display went away; the choice is saved"

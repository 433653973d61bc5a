#!/usr/bin/env bash
# The verdict on a step of the test command from its exit status: 0 passed, 77 skipped (it could
# not run here: it said why), anything else failed. A skipped step passes on a developer's
# machine, with a note, but fails on CI (CI=true), where every step must run.
#   scripts/step_verdict.sh NAME STATUS     exits 0 when the command may go on
set -euo pipefail
name="$1"
status="$2"
if [ "$status" = 0 ]; then
  exit 0
elif [ "$status" = 77 ]; then
  if [ "${CI:-}" = true ]; then
    echo "FAILED: $name was skipped, and on CI (CI=true) every step must run"
    exit 1
  fi
  echo "NOTE: $name was SKIPPED (see above)."
  exit 0
fi
echo "$name failed"
exit "$status"

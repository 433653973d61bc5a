#!/usr/bin/env bash
# The test command's verdict on a step: a skipped step (status 77, such as the browser test when
# its tools cannot be installed) passes with a note on a developer's machine and fails on CI.
set -uo pipefail
verdict="$(dirname "$0")/../scripts/step_verdict.sh"
fail=0
check() {  # CI STATUS EXPECTED_EXIT
  local got
  CI="$1" "$verdict" "the step" "$2" >/dev/null 2>&1
  got=$?
  if [ "$got" != "$3" ]; then
    echo "CI=$1, step status $2: exit $got, expected $3"
    fail=1
  fi
}
check "" 0 0
check "" 77 0
check "" 1 1
check false 77 0
check true 0 0
check true 77 1
check true 2 2
said="$(CI=true "$verdict" "the browser test" 77)"
grep -q "the browser test was skipped" <<<"$said" || { echo "no word of the skip: $said"; fail=1; }
exit "$fail"

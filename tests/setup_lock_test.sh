#!/usr/bin/env bash
# scripts/setup.sh waits for the package lock that another install holds instead of failing at
# once: every apt-get it runs is given the lock timeout. Run against stand-ins for dpkg-query
# (every package missing), apt-get (records its arguments) and sudo, so nothing is installed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
printf '#!/bin/sh\nexit 1\n' >"$work/bin/dpkg-query"
printf '#!/bin/sh\necho "$*" >>"%s/apt.txt"\n' "$work" >"$work/bin/apt-get"
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin/"*
PATH="$work/bin:$PATH" "$root/scripts/setup.sh" >/dev/null
[ "$(wc -l <"$work/apt.txt")" = 2 ] || { echo "expected apt-get update and install:"; cat "$work/apt.txt"; exit 1; }
if grep -v -- '-o DPkg::Lock::Timeout=600 ' "$work/apt.txt"; then
  echo "apt-get run without waiting for the package lock (above)"
  exit 1
fi

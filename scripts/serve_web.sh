#!/usr/bin/env bash
# Builds the web version and serves it on this machine only (127.0.0.1); prints the address.
# Usage: scripts/serve_web.sh [PORT]   (default 8642)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
port="${1:-8642}"
site="$("$root/scripts/build_web.sh" | tail -1)"
echo "Pizza Maker: the address follows (Ctrl-C stops it)"
exec python3 "$root/scripts/serve_web.py" "$site" "$port"

#!/bin/sh
# man_matches_help.sh PIZZA MANPAGE: the manual page names exactly the options `pizza --help`
# lists, each as the first word of an entry.
set -eu
help_options=$("$1" --help | sed -n 's/^  \(--[a-z-]*\).*/\1/p' | sort -u)
man_options=$(sed -n '/^\.TP/{n;s/^\.[A-Z]* *\(\\-\\-[a-z\\-]*\).*/\1/p}' "$2" | sed 's/\\-/-/g' | sort -u)
[ -n "$help_options" ] || { echo "pizza --help lists no options"; exit 1; }
if [ "$help_options" != "$man_options" ]; then
  echo "the manual page and --help differ (< --help, > manual page):"
  printf '%s\n' "$help_options" >"${TMPDIR:-/tmp}/help.$$"
  printf '%s\n' "$man_options" | diff "${TMPDIR:-/tmp}/help.$$" - || true
  rm -f "${TMPDIR:-/tmp}/help.$$"
  exit 1
fi
echo "$(printf '%s\n' "$help_options" | wc -l) options in both"

#!/bin/sh
# search_paths.sh FILE...: no program or library of the game looks for libraries in the working
# folder (the loader takes an empty entry of the search path, or ".", to mean it), and each finds
# what it needs where it is.
set -eu
status=0 files=0
for f in "$@"; do
  [ -n "$f" ] || continue  # a program this build does not make
  files=$((files + 1))
  path=$(readelf -d "$f" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p;s/.*(RPATH).*\[\(.*\)\]/\1/p')
  case ":$path:" in
    *::* | *:.:* | *:./*) echo "$f: a search path with the working folder in it: [$path]"; status=1 ;;
  esac
  if ldd "$f" | grep -q 'not found'; then
    echo "$f: libraries not found:"; ldd "$f" | grep 'not found'; status=1
  fi
done
[ $status = 0 ] && echo "$files files, each with its own search path"
exit $status

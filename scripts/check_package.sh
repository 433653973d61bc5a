#!/usr/bin/env bash
# Builds the Debian packages from a copy of the committed tree (git archive HEAD: what is not
# committed is not in it), then checks them as a distribution and a family would: lintian says
# no error and no warning; unpacked into a scratch root, the installed game plays the saved whole
# game with no --assets and writes the trace the build tree's game writes; --version answers; the
# installed launcher and metainfo pass their validators; the installed manual page names the
# options --help does; its window, opened as the launcher opens it, carries the icon.
#
# Usage: check_package.sh REFERENCE_PIZZA [DIR]   (DIR default build-deb; the .debs land there)
# The package is built as a Release with warnings as errors and runs a quick subset of the tests
# (debian/rules, PIZZA_DEB_CHECK=1): the caller's own build has run them all.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
reference="$(realpath "$1")"
out="${2:-$root/build-deb}"
jobs="${PIZZA_JOBS:-4}"
rm -rf "$out"
mkdir -p "$out/src"
git -C "$root" archive HEAD | tar -x -C "$out/src"

echo "--- building the packages (log: $out/build.log)"
if ! (cd "$out/src" && PIZZA_DEB_CHECK=1 DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -us -uc -b) \
  >"$out/build.log" 2>&1; then
  tail -60 "$out/build.log"
  echo "the package build failed"
  exit 1
fi
changes=$(ls "$out"/pizza_*.changes)

echo "--- lintian"
lintian --info "$changes" | tee "$out/lintian.txt"
if grep -q '^[EW]: ' "$out/lintian.txt"; then
  echo "lintian has errors or warnings"
  exit 1
fi

echo "--- the dependencies"
depends=$(dpkg-deb -f "$out"/pizza_*.deb Depends)
echo "$depends"
# The sound library is loaded at run time by its soname; only the control file can name it.
[[ "$depends" == *libsdl2-mixer-2.0-0* ]] || { echo "the package does not depend on SDL_mixer"; exit 1; }

echo "--- the installed game"
installed="$out/root"
for deb in "$out"/pizza_*.deb "$out"/pizza-data_*.deb; do dpkg -x "$deb" "$installed"; done
pizza="$installed/usr/games/pizza"
version=$("$pizza" --version)
echo "$version"
[[ "$version" =~ ^pizza\ [0-9]+\.[0-9]+\.[0-9]+ ]] || { echo "--version does not print a version"; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
script="$root/tests/data/whole_game_script.txt"
for who in installed reference; do
  program="$pizza"
  [ "$who" = reference ] && program="$reference"
  (cd "$work" && "$program" --headless --seed 7 --script "$script" --trace "$work/$who.jsonl" \
    --store "$work/$who-settings.json" --shots "$work" >/dev/null)
done
cmp "$work/installed.jsonl" "$work/reference.jsonl"
echo "the whole game from the install: $(wc -l <"$work/installed.jsonl") trace lines, as the build tree's"

share="$installed/usr/share"
desktop-file-validate "$share"/applications/*.desktop
appstreamcli validate --no-net "$share"/metainfo/*.metainfo.xml
zcat "$share/man/man6/pizza.6.gz" >"$work/pizza.6"
"$root/tests/install/man_matches_help.sh" "$pizza" "$work/pizza.6"
# As the launcher starts it.
exec_line=$(sed -n 's/^Exec=//p' "$share"/applications/*.desktop)
[[ "$exec_line" =~ ^pizza\ (.*)$ ]] || { echo "the launcher does not start pizza: $exec_line"; exit 1; }
read -r -a launcher_options <<<"${BASH_REMATCH[1]}"
"$root/tests/install/window_icon_test.sh" "$pizza" "${launcher_options[@]}"
echo "the packages are good: $(cd "$out" && ls ./*.deb | tr '\n' ' ')"

#!/usr/bin/env bash
# Builds the game for the web into a folder (default build-web/site) holding the page, its
# script, the wasm module, the asset packs, the manifest, the icons and the offline cache's
# worker. Dependencies are built once and cached (scripts/build_web_deps.sh); the pictures and
# sounds are drawn by a native build of the asset generator.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/build-web/site}"
work="$root/build-web"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
jobs="${PIZZA_JOBS:-8}"

"$root/scripts/setup_web.sh"
prefix="$("$root/scripts/build_web_deps.sh" | tail -1)"

# The pictures and sounds, and a native player to check the first pack with.
cmake -S "$root" -B "$work/host" -G Ninja -DPIZZA_TESTS=OFF -DPIZZA_BENCH=OFF >/dev/null
cmake --build "$work/host" --target assets pizza -j "$jobs" >/dev/null

# The first pack holds what the main menu (its exit dialog and its showing hand) shows, and its click; the page
# starts on it and fetches the rest while the menu plays. The menu's music (half the pack) comes
# with the rest: nothing is heard before the first touch, and the game starts the music once it
# is in.
# Each language's pictures (in a folder of its own) are split the same way into two packs of
# their own, lang-<tag>-first and lang-<tag>-rest, so that a page fetches only its language's.
stage="$work/stage"
rm -rf "$stage"
mkdir -p "$stage/first" "$stage/rest" "$stage/lang"
split_pack() {  # FROM FIRST REST
  mkdir -p "$2" "$3"
  for f in "$1"/*; do
    [ -f "$f" ] || continue  # the double-size pictures (2x/) are not in the page's packs (yet)
    name="$(basename "$f")"
    case "$name" in
      icon_*) ;;  # the page's icons, not the game's
      h_* | e_* | c_hand.png | m_click.mp3) cp "$f" "$2/" ;;
      *) cp "$f" "$3/" ;;
    esac
  done
}
split_pack "$work/host/assets" "$stage/first" "$stage/rest"
languages=()
for d in "$work/host/assets"/*/; do
  tag="$(basename "$d")"
  [ "$tag" = 2x ] && continue
  languages+=("$tag")
  split_pack "$d" "$stage/lang/$tag-first" "$stage/lang/$tag-rest"
done
# The menu must not ask for anything outside the first pack: play it, its showing hand and its
# exit dialog on the first pack alone and fail on any warning.
printf 'wait 7\nback\nwait 1.5\nback\nwait 1.5\n' > "$stage/menu-script.txt"
"$work/host/pizza" --headless --hints on --script "$stage/menu-script.txt" --assets "$stage/first" \
  --store "$stage/menu-store.json" 2> "$stage/menu-warnings.txt" >/dev/null
if [ -n "$(grep -v 'pizza_app_init' "$stage/menu-warnings.txt")" ]; then
  echo "build_web: the main menu needs files outside its pack:" >&2
  cat "$stage/menu-warnings.txt" >&2
  exit 1
fi

# Quiet when it works; the whole output when it does not.
log="$work/wasm-build.log"
quiet() { "$@" >"$log" 2>&1 || { cat "$log" >&2; echo "build_web: failed: $*" >&2; exit 1; }; }
quiet emcmake cmake -S "$root" -B "$work/wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPIZZA_WEB_PREFIX="$prefix" \
  -DPIZZA_WEB_FIRST_ASSETS="$stage/first" -Wno-dev
# The first pack is read at link time; relink whenever the pictures may have changed.
rm -f "$work/wasm/pizza.js"
quiet cmake --build "$work/wasm" -j "$jobs"

rm -rf "$out"
mkdir -p "$out"
cp "$work/wasm/pizza.js" "$work/wasm/pizza.wasm" "$work/wasm/pizza.data" "$out/"
# Named from inside the folder, so the pack's loader holds no path of this machine.
packager="$(em-config EMSCRIPTEN_ROOT)/tools/file_packager.py"
(cd "$out" && python3 "$packager" pizza-rest.data --preload "$stage/rest@/assets" --js-output=pizza-rest.js \
  >/dev/null 2>&1)
for tag in "${languages[@]}"; do
  for part in first rest; do
    (cd "$out" && python3 "$packager" "lang-$tag-$part.data" --preload "$stage/lang/$tag-$part@/assets/$tag" \
      --js-output="lang-$tag-$part.js" >/dev/null 2>&1)
  done
done
cp "$root/shell/web/index.html" "$root/shell/web/manifest.webmanifest" "$out/"
# The page learns which languages have packs.
tags="$(printf '"%s",' "${languages[@]}")"
sed -e "s|@LANGUAGES@|[${tags%,}]|" "$root/shell/web/page.js" > "$out/page.js"
# The home-screen icons are drawn by the asset generator with the rest of the pictures.
cp "$work/host/assets/icon_192.png" "$out/icon-192.png"
cp "$work/host/assets/icon_512.png" "$out/icon-512.png"

# The offline cache lists every file but the language packs (the page has it keep its own
# language's) and is named by the contents of all, so a new build replaces it.
files=(./ index.html page.js pizza.js pizza.wasm pizza.data pizza-rest.js pizza-rest.data manifest.webmanifest
  icon-192.png icon-512.png)
version="$(cd "$out" && cat "${files[@]:1}" lang-* | sha256sum | cut -c1-16)"
list="$(printf '"%s",' "${files[@]}")"
sed -e "s|@VERSION@|$version|" -e "s|@FILES@|[${list%,}]|" "$root/shell/web/sw.js" > "$out/sw.js"
echo "$out"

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

# The pictures come by screen, in the order the game needs them. The first pack holds what the
# main menu (its exit dialog and its showing hand) shows, and its click; the page starts on it.
# The next holds the screens the menu leads to (the shape choice, the loading bar, the parental
# gate before a link out) and the menu's music: nothing is heard before the first touch, and the game starts the music once it is in;
# the menu's touches wait for it only. The rest comes while the shape is chosen.
# Each language's pictures (in a folder of its own) are split the same way into packs of their
# own, lang-<tag>-first, -next and -rest, so that a page fetches only its language's.
stage="$work/stage"
rm -rf "$stage"
mkdir -p "$stage/lang"
part_of() {  # NAME -> first, next, rest, or nothing for the page's icons
  case "$1" in
    icon_*) ;;  # the page's icons, not the game's
    h_* | e_* | c_hand.png | m_click.mp3) echo first ;;
    s1_* | pc_* | g_* | m_bg.mp3) echo next ;;
    *) echo rest ;;
  esac
}
# Every picture goes out deflated harder (zopflipng: the same pixels in a file about 8 % smaller),
# each kept under the hash of its bytes and the options, so that a later build redoes only new
# pictures. (WebP lossless would be smaller still, but neither the game's decoder nor its page's
# reads it.)
shrunk="$work/shrunk-png"
zopfli_options="--iterations=1 --filters=0"
mkdir -p "$shrunk"
shrunk_of() { echo "$shrunk/$( (echo "$zopfli_options"; cat "$1") | sha256sum | cut -c1-64).png"; }
shrink_one='out="$1/$( (echo "$2"; cat "$3") | sha256sum | cut -c1-64).png"; [ -f "$out" ] && exit 0
  zopflipng -y $2 "$3" "$out.tmp" >/dev/null || exit 1
  [ "$(stat -c%s "$out.tmp")" -lt "$(stat -c%s "$3")" ] || cp "$3" "$out.tmp"
  mv "$out.tmp" "$out"'
find "$work/host/assets" -name '*.png' ! -name 'icon_*' -print0 | sort -z |
  xargs -0 -r -P "$jobs" -n 1 bash -c "$shrink_one" _ "$shrunk" "$zopfli_options" ||
  { echo "build_web: zopflipng failed" >&2; exit 1; }
ship() {  # FILE TO_FOLDER: a picture as it goes out, anything else as it is
  case "$1" in
    *.png) cp "$(shrunk_of "$1")" "$2/$(basename "$1")" ;;
    *) cp "$1" "$2/" ;;
  esac
}

split_pack() {  # FROM FIRST NEXT REST
  mkdir -p "$2" "$3" "$4"
  local -A to=([first]="$2" [next]="$3" [rest]="$4")
  for f in "$1"/*; do
    [ -f "$f" ] || continue  # the double-size pictures (2x/) have packs of their own, below
    part="$(part_of "$(basename "$f")")"
    [ -n "$part" ] && ship "$f" "${to[$part]}"
  done
}
split_pack "$work/host/assets" "$stage/first" "$stage/next" "$stage/rest"
languages=()
for d in "$work/host/assets"/*/; do
  tag="$(basename "$d")"
  [ "$tag" = 2x ] && continue
  languages+=("$tag")
  split_pack "$d" "$stage/lang/$tag-first" "$stage/lang/$tag-next" "$stage/lang/$tag-rest"
done

# A page on a dense screen (page.js tells, by the rule the engine takes its pixel scale by) gets
# the pictures of shell/web/double_size.txt at twice their size in place of their normal ones, and
# the others as a small screen does. The first pack is read at link time, so its pictures of the
# list come again at double size, fetched before the first frame (2x-first). These packs keep the
# pictures with words apart, each language's in packs of its own, English's too, so that a dense
# page fetches no other language's words: pizza-2x-first, -next and -rest with the pictures
# without words and the sounds, lang-<tag>-2x-first, -next and -rest with one language's words
# (lang-<tag>-2x-first in place of lang-<tag>-first, holding its other pictures as they are).
sharp=" $(grep -v '^#' "$root/shell/web/double_size.txt" | xargs) "
sharp_names=" $(awk -v want="$sharp" '!/^#/ && NF >= 4 && index(want, " " $4 " ") { print $1 }' \
  "$root/assets/manifest.txt" | xargs) "
worded="$work/host/assets/${languages[0]}"  # every language folder holds every picture with words
dense_pack() {  # FROM WORDS(yes|no) FIRST NEXT REST [all: the first's other pictures too]
  mkdir -p "$3/2x" "$4/2x" "$5/2x"
  local -A to=([first]="$3" [next]="$4" [rest]="$5")
  for f in "$1"/*; do
    [ -f "$f" ] || continue
    name="$(basename "$f")"
    part="$(part_of "$name")"
    [ -n "$part" ] || continue
    if [ -f "$worded/$name" ]; then words=yes; else words=no; fi
    [ "$words" = "$2" ] || continue
    if [[ "$sharp_names" == *" $name "* ]]; then
      cp "$(shrunk_of "$1/2x/$name")" "${to[$part]}/2x/$name"
    elif [ "$part" != first ] || [ "${6:-}" = all ]; then
      ship "$f" "${to[$part]}"
    fi
  done
}
dense_pack "$work/host/assets" no "$stage/2x-first" "$stage/2x-next" "$stage/2x-rest"
dense_pack "$work/host/assets" yes "$stage/lang/en-2x-first" "$stage/lang/en-2x-next" "$stage/lang/en-2x-rest"
for tag in "${languages[@]}"; do
  dense_pack "$work/host/assets/$tag" yes "$stage/lang/$tag-2x-first" "$stage/lang/$tag-2x-next" "$stage/lang/$tag-2x-rest" all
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

# The shape choice likewise, on the first two packs: its touches may come before the rest is in.
mkdir -p "$stage/first-next"
cp "$stage/first"/* "$stage/next"/* "$stage/first-next/"
printf 'wait 7\nback\nwait 1.5\n' > "$stage/selection-script.txt"
"$work/host/pizza" --headless --hints on --start Selection1 --script "$stage/selection-script.txt" --assets "$stage/first-next" \
  --store "$stage/menu-store.json" 2> "$stage/selection-warnings.txt" >/dev/null
if [ -n "$(grep -v 'pizza_app_init' "$stage/selection-warnings.txt")" ]; then
  echo "build_web: the shape choice needs files outside the first two packs:" >&2
  cat "$stage/selection-warnings.txt" >&2
  exit 1
fi

# The parental gate likewise: More Games opens it from the menu, as soon as the first touch may.
printf 'wait 1\ntap 420 122\nwait 1.5\nback\nwait 1\n' > "$stage/gate-script.txt"
for tag in en "${languages[@]}"; do
  rm -rf "$stage/gate-check"
  cp -r "$stage/first-next" "$stage/gate-check"
  if [ "$tag" != en ]; then
    mkdir -p "$stage/gate-check/$tag"
    cp -r "$stage/lang/$tag-first/." "$stage/lang/$tag-next/." "$stage/gate-check/$tag/"
  fi
  "$work/host/pizza" --headless --parental-gate on --lang "$tag" --script "$stage/gate-script.txt" \
    --assets "$stage/gate-check" --store "$stage/menu-store.json" --trace "$stage/gate-trace.jsonl" \
    2> "$stage/gate-warnings.txt" >/dev/null
  if ! grep -q '"ev":"gate"' "$stage/gate-trace.jsonl" || [ -n "$(grep -v 'pizza_app_init' "$stage/gate-warnings.txt")" ]; then
    echo "build_web: the parental gate ($tag) did not open, or needs files outside the first two packs:" >&2
    cat "$stage/gate-warnings.txt" >&2
    exit 1
  fi
done

# A whole game on what a dense page of each language holds, on a dense screen and (English) on a
# small one, as a page made smaller draws it: no picture may be missing.
for tag in en "${languages[@]}"; do
  check="$stage/dense-check"
  rm -rf "$check"
  mkdir -p "$check"
  cp -r "$stage/first/." "$stage/2x-first/." "$stage/2x-next/." "$stage/2x-rest/." "$check/"
  words="$check"
  [ "$tag" = en ] || words="$check/$tag"
  mkdir -p "$words"
  for part in first next rest; do cp -r "$stage/lang/$tag-2x-$part/." "$words/"; done
  sizes=(1080x1920)
  [ "$tag" = en ] && sizes+=(360x616)
  for size in "${sizes[@]}"; do
    # From the scratch folder: the script's last shot lands there.
    (cd "$stage" && "$work/host/pizza" --headless --script "$root/tests/data/whole_game_script.txt" --assets "$check" \
      --lang "$tag" --size "$size" --seed 1 --store "$stage/dense-store.json" --trace /dev/null \
      2> "$stage/dense-warnings.txt" >/dev/null)
    if [ -n "$(grep -v 'pizza_app_init' "$stage/dense-warnings.txt")" ]; then
      echo "build_web: a whole game on a dense page's packs ($tag, $size) misses files:" >&2
      cat "$stage/dense-warnings.txt" >&2
      exit 1
    fi
  done
done

# Quiet when it works; the whole output when it does not.
log="$work/wasm-build.log"
quiet() { "$@" >"$log" 2>&1 || { cat "$log" >&2; echo "build_web: failed: $*" >&2; exit 1; }; }
quiet emcmake cmake -S "$root" -B "$work/wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPIZZA_WEB_PREFIX="$prefix" \
  -DPIZZA_WEB_FIRST_ASSETS="$stage/first" -Wno-dev
# The first pack is read at link time; relink whenever the pictures may have changed.
rm -f "$work/wasm/pizza.js"
quiet cmake --build "$work/wasm" -j "$jobs"

# The packs fetched by the page in this order once the first frame is up, each "name folder":
# pizza-NAME.data and its loader pizza-NAME.js. A new pack goes here and in page.js's list.
# The 2x- packs are a dense page's, in place of next and rest.
packs=("next $stage/next" "rest $stage/rest" "2x-first $stage/2x-first" "2x-next $stage/2x-next" "2x-rest $stage/2x-rest")

# Put together in a scratch folder under the plain names, then copied out under names that carry
# their contents' hash, so that a file, once fetched, is never asked for again (the server lets
# browsers keep them for a year) and a page never mixes two versions' files: the page and the
# offline worker, the only files under fixed names, list the names of their own version.
raw="$work/site-raw"
rm -rf "$raw" "$out"
mkdir -p "$raw" "$out"
cp "$work/wasm/pizza.js" "$work/wasm/pizza.wasm" "$work/wasm/pizza.data" "$raw/"
cp "$work/wasm/picture-decoder.js" "$work/wasm/picture-decoder.wasm" "$raw/"
# Named from inside the folder, so the pack's loader holds no path of this machine.
packager="$(em-config EMSCRIPTEN_ROOT)/tools/file_packager.py"
hashed=(pizza.js pizza.wasm pizza.data picture-decoder.js picture-decoder.wasm)
for pack in "${packs[@]}"; do
  read -r name folder <<<"$pack"
  (cd "$raw" && python3 "$packager" "pizza-$name.data" --preload "$folder@/assets" --js-output="pizza-$name.js" \
    >/dev/null 2>&1)
  hashed+=("pizza-$name.js" "pizza-$name.data")
done
# English's words are in the game's own packs for a small screen, in packs of their own for a dense one.
for tag in en "${languages[@]}"; do
  parts=(first next rest 2x-first 2x-next 2x-rest)
  mount="/assets/$tag"
  [ "$tag" = en ] && parts=(2x-first 2x-next 2x-rest) mount=/assets
  for part in "${parts[@]}"; do
    (cd "$raw" && python3 "$packager" "lang-$tag-$part.data" --preload "$stage/lang/$tag-$part@$mount" \
      --js-output="lang-$tag-$part.js" >/dev/null 2>&1)
    hashed+=("lang-$tag-$part.js" "lang-$tag-$part.data")
  done
done
sha() { sha256sum "$1" | cut -c1-"${2:-64}"; }
# The packager names each pack with a random id (for a cache the page does not use); naming it by
# the pack's contents makes the same tree build the same bytes.
for js in "$raw"/pizza*.js "$raw"/lang-*.js; do
  data="${js%.js}.data"
  id="$(sha "$data" 32 | sed -E 's/(.{8})(.{4})(.{4})(.{4})(.{12})/\1-\2-\3-\4-\5/')"
  sed -i -E "s/(\"package_uuid\": ?\")[0-9a-f-]{36}\"/\1$id\"/" "$js"
  grep -q "$id" "$js" || { echo "build_web: no pack id in $js" >&2; exit 1; }
done
map=""
declare -A named
for f in "${hashed[@]}"; do
  named[$f]="${f%.*}.$(sha "$raw/$f" 16).${f##*.}"
  cp "$raw/$f" "$out/${named[$f]}"
  map+="\"$f\":\"${named[$f]}\","
done
cp "$root/shell/web/manifest.webmanifest" "$out/"
# The home-screen icons are drawn by the asset generator with the rest of the pictures.
cp "$work/host/assets/icon_192.png" "$out/icon-192.png"
cp "$work/host/assets/icon_512.png" "$out/icon-512.png"
# The first frame needs these three; the page asks for them at once, by their hashed names.
sed -e "s|href=\"pizza.js\"|href=\"${named[pizza.js]}\"|" -e "s|href=\"pizza.wasm\"|href=\"${named[pizza.wasm]}\"|" \
  -e "s|href=\"pizza.data\"|href=\"${named[pizza.data]}\"|" "$root/shell/web/index.html" > "$out/index.html"
# The version is named by everything the page is made of; a label (PIZZA_WEB_LABEL, a release's
# name) goes on the console beside it.
label="${PIZZA_WEB_LABEL:-}"
version="$( (cd "$out" && cat index.html manifest.webmanifest icon-192.png icon-512.png "${named[@]}";
  cat "$root/shell/web/page.js" "$root/shell/web/sw.js"; echo "$label") | sha256sum | cut -c1-16)"
tags="$(printf '"%s",' "${languages[@]}")"
build="{\"version\":\"$version\",\"label\":\"$label\",\"languages\":[${tags%,}],\"files\":{${map%,}}}"
sed -e "s|@BUILD@|$build|" "$root/shell/web/page.js" > "$out/page.js"
# The offline worker checks each file it keeps against the hash written here; the packs it keeps
# are the ones the page fetched (those of its screen and its language), when the page asks.
files=(index.html page.js manifest.webmanifest icon-192.png icon-512.png)
for f in pizza.js pizza.wasm pizza.data picture-decoder.js picture-decoder.wasm; do files+=("${named[$f]}"); done
list="[\"./\",\"$(sha "$out/index.html")\"],"
for f in "${files[@]}"; do list+="[\"$f\",\"$(sha "$out/$f")\"],"; done
sed -e "s|@VERSION@|$version|" -e "s|@FILES@|[${list%,}]|" "$root/shell/web/sw.js" > "$out/sw.js"

# Precompressed copies for a server that sends them to browsers that take them (serve_web.sh).
node "$root/scripts/compress_web.mjs" "$out"
# What one device downloads, for each screen and language, within the budget.
python3 "$root/scripts/web_sizes.py" "$out" --check >/dev/null || {
  python3 "$root/scripts/web_sizes.py" "$out" >&2
  echo "build_web: a page downloads more than the budget" >&2
  exit 1
}
echo "$out"

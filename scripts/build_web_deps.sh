#!/usr/bin/env bash
# Builds SDL2, SDL2_image and SDL2_mixer for the web, static, from Debian's own source packages
# (Debian's emscripten cannot fetch or build its ports). The result is cached: a prefix under
# $PIZZA_WEB_DEPS (default ~/.cache/pizza-web-deps) named by the package versions, so a second
# run costs nothing. Prints the prefix on its last line. The patches in scripts/web_deps/ (named
# for the package they change: sdl2-*.patch) are applied to the sources first, and their bytes
# name the prefix too, so a changed patch builds afresh.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
base="${PIZZA_WEB_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/pizza-web-deps}"
# Debian's node lacks nothing emcc needs; the machine's may (acorn), so emcc takes Debian's modules.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

version() { apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -1; }
v_sdl="$(version libsdl2)"
v_img="$(version libsdl2-image)"
v_mix="$(version libsdl2-mixer)"
v_emcc="$(emcc --version | sed -n 1p | grep -o '[0-9][0-9.]*' | sed -n 1p)"
if [ -z "$v_sdl" ] || [ -z "$v_img" ] || [ -z "$v_mix" ]; then
  echo "build_web_deps: no source packages for SDL2 (is there a deb-src entry? run scripts/setup_web.sh)" >&2
  exit 1
fi
patches=("$root"/scripts/web_deps/*.patch)
v_patches="$(cat "${patches[@]}" | sha256sum | cut -c1-12)"
prefix="$base/emcc$v_emcc-sdl$v_sdl-img$v_img-mix$v_mix-patches$v_patches"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

work="$base/src"
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix/include"
(cd "$work" && apt-get source -qq libsdl2 libsdl2-image libsdl2-mixer >/dev/null 2>&1)
src() { find "$work" -maxdepth 1 -type d -name "$1-[0-9]*" | sed -n 1p; }
for p in "${patches[@]}"; do
  case "$(basename "$p")" in
    sdl2-*) patch -d "$(src libsdl2)" -p1 --quiet --forward <"$p" ;;
    *) echo "build_web_deps: $p names no package it patches" >&2 && exit 1 ;;
  esac
done

configure() {  # source folder, build folder, options...
  local s="$1" b="$2"
  shift 2
  emcmake cmake -S "$s" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >/dev/null
  cmake --build "$b" -j "${PIZZA_JOBS:-8}" >/dev/null
  cmake --install "$b" >/dev/null
}

echo "build_web_deps: SDL2 $v_sdl" >&2
configure "$(src libsdl2)" "$work/b-sdl" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF \
  -DSDL_THREADS=OFF
echo "build_web_deps: SDL2_image $v_img" >&2
configure "$(src libsdl2-image)" "$work/b-img" -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF \
  -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
  -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
  -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_PNG=ON \
  -DSDL2IMAGE_JPG_SAVE=OFF -DSDL2IMAGE_PNG_SAVE=OFF
echo "build_web_deps: SDL2_mixer $v_mix" >&2
configure "$(src libsdl2-mixer)" "$work/b-mix" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON \
  -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF

# Header-only libraries go into the prefix: the host's include folder must never reach emcc.
cp -r /usr/include/nlohmann "$prefix/include/"
rm -rf "$work"
touch "$prefix/.complete"
echo "$prefix"

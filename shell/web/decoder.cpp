// The page's picture decoder, run in a web worker of its own so that no frame of the game waits
// for a picture: the game's own decoding (engine/assets/picture_header.cpp, on the same SDL_image),
// built as a module of its own, so a picture decoded here has exactly the pixels the game's
// thread would give it. decoder_worker.js takes a file's bytes from the game and hands back the
// pixels or what is wrong.
#include <SDL.h>
#include <emscripten.h>

#include <cstring>
#include <string>

#include "engine/assets/picture_header.h"

namespace {
eng::DecodedPicture& last() {
    static eng::DecodedPicture picture;
    return picture;
}
}  // namespace

extern "C" {
// Decodes the `size` bytes at `data`; true when pixels came of them, false with a problem.
EMSCRIPTEN_KEEPALIVE int pizza_decode(const unsigned char* data, int size) {
    last() = eng::decodePictureBytes(data, size_t(size));
    // Pixels go out as rows without padding, which RGBA32 never needs.
    if (last().surface && last().surface->pitch != last().surface->w * 4) {
        last().surface.reset();
        last().problem = "cannot be decoded (rows with padding)";
    }
    return last().surface ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int pizza_decoded_width() {
    return last().surface ? last().surface->w : 0;
}
EMSCRIPTEN_KEEPALIVE int pizza_decoded_height() {
    return last().surface ? last().surface->h : 0;
}
EMSCRIPTEN_KEEPALIVE const void* pizza_decoded_pixels() {
    return last().surface ? last().surface->pixels : nullptr;
}
// The clear margins found with the decoding: 0 x, 1 y, 2 width, 3 height.
EMSCRIPTEN_KEEPALIVE int pizza_decoded_opaque(int what) {
    const eng::PixelRect& r = last().opaque;
    return what == 0 ? r.x : what == 1 ? r.y : what == 2 ? r.w : r.h;
}
EMSCRIPTEN_KEEPALIVE const char* pizza_decoded_problem() {
    return last().problem.c_str();
}
EMSCRIPTEN_KEEPALIVE void pizza_decoded_release() {
    last() = {};
}
}

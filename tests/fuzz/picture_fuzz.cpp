// libFuzzer target: a picture file's bytes as the game loads them (header, wholeness, the one
// decoder of the header's format). Whatever the bytes, loading ends without a crash or a hang,
// and a picture that comes out has the size its header gave, within the limit, in RGBA32.
#include <SDL.h>
#include <SDL_image.h>

#include <cstddef>
#include <cstdint>

#include "engine/assets/picture_header.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::PictureHeader header = eng::parsePictureHeader(data, size);
    eng::DecodedPicture picture = eng::decodePictureBytes(data, size);
    if (!picture.surface) {
        if (picture.problem.empty()) __builtin_trap();  // a refusal always says why
        return 0;
    }
    SDL_Surface* s = picture.surface.get();
    if (!header.problem.empty() || s->w != header.width || s->h != header.height) __builtin_trap();
    if (s->w > eng::kMaxPictureSide || s->h > eng::kMaxPictureSide || s->w <= 0 || s->h <= 0) __builtin_trap();
    if (s->format->format != SDL_PIXELFORMAT_RGBA32) __builtin_trap();
    return 0;
}

// A picture file as the engine sees it: decoded by SDL_image, then straight-alpha RGBA bytes,
// rows top-down. Empty when the file cannot be read.
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <string>
#include <vector>

struct RgbaPicture {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
};

inline RgbaPicture loadRgba(const std::string& path) {
    RgbaPicture out;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return out;
    SDL_Surface* img = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!img) return out;
    out.w = img->w, out.h = img->h;
    for (int y = 0; y < img->h; ++y) {
        auto* row = static_cast<uint8_t*>(img->pixels) + y * img->pitch;
        out.px.insert(out.px.end(), row, row + img->w * 4);
    }
    SDL_FreeSurface(img);
    return out;
}

// Screens in memory drawn by SDL's software renderer, in the layout a desktop window's surface
// has, and the first pixel where two of them differ.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/assets/sdl_handles.h"

struct SoftwareScreen {
    SoftwareScreen(int w, int h, Uint32 format = SDL_PIXELFORMAT_RGB888)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format)) {
        if (surface) renderer.reset(SDL_CreateSoftwareRenderer(surface.get()));
    }
    ~SoftwareScreen() { renderer.reset(); }
    bool ok() const { return renderer != nullptr; }
    // Declared in this order so the renderer goes before the surface it draws into.
    eng::SurfacePtr surface;
    eng::RendererPtr renderer;
};

// Empty when every pixel (all four bytes) is the same; otherwise where the first difference is.
inline std::string firstDifference(const SDL_Surface* a, const SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h) return "the sizes differ";
    for (int y = 0; y < a->h; ++y) {
        auto* ra = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(a->pixels) + y * a->pitch);
        auto* rb = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(b->pixels) + y * b->pitch);
        if (std::memcmp(ra, rb, size_t(a->w) * 4) == 0) continue;
        for (int x = 0; x < a->w; ++x)
            if (ra[x] != rb[x]) {
                char msg[96];
                std::snprintf(msg, sizeof msg, "pixel (%d, %d): %08x against %08x", x, y, ra[x], rb[x]);
                return msg;
            }
    }
    return "";
}

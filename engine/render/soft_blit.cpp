#include "engine/render/soft_blit.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/render/blend_rows.h"

namespace eng {

bool canBlendStretched(const SDL_Surface* picture, const SDL_Surface* frame) {
    if (!picture || !frame || !picture->format || !frame->format) return false;
    Uint32 to = frame->format->format;
    return picture->format->format == SDL_PIXELFORMAT_ABGR8888 &&
           (to == SDL_PIXELFORMAT_RGB888 || to == SDL_PIXELFORMAT_ARGB8888);
}

void blendStretched(const SDL_Surface* picture, const SDL_Rect& src, SDL_Surface* frame, const SDL_Rect& dst,
                    SDL_Color mod, const SDL_Rect& clip, const SDL_Rect* sampled) {
    if (dst.w <= 0 || dst.h <= 0 || src.w <= 0 || src.h <= 0) return;
    SDL_Rect area;
    if (!SDL_IntersectRect(&dst, &clip, &area)) return;
    const bool keepAlpha = frame->format->format == SDL_PIXELFORMAT_ARGB8888;
    // The pixels that may take a sample that is not clear; around them, only what a clear
    // pixel does (below).
    SDL_Rect inner{area.x, area.y, 0, 0};
    if (!sampled)
        inner = area;
    else if (!SDL_IntersectRect(&area, sampled, &inner))
        inner = {area.x, area.y, 0, 0};
    if (!keepAlpha) {
        // A clear pixel leaves the colour as it is; SDL still rewrites a frame without alpha with
        // its spare byte zero.
        auto clearSpare = [](uint32_t* from, uint32_t* to) {
            uint32_t any = 0;  // read first: the byte is nearly always zero already
            for (uint32_t* p = from; p < to; ++p) any |= *p;
            if (any >> 24)
                for (uint32_t* p = from; p < to; ++p) *p &= 0xffffff;
        };
        for (int y = area.y; y < area.y + area.h; ++y) {
            auto* out =
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(frame->pixels) + size_t(y) * size_t(frame->pitch));
            const bool within = y >= inner.y && y < inner.y + inner.h;
            const int end = area.x + area.w;
            clearSpare(out + area.x, out + (within ? inner.x : end));
            if (within) clearSpare(out + inner.x + inner.w, out + end);
        }
    }
    if (inner.w <= 0 || inner.h <= 0) return;
    area = inner;
    // SDL steps through the source in 16.16 fixed point from half a step in; pixel i of the
    // stretched picture takes source column (step / 2 + i * step) >> 16.
    const uint32_t stepX = uint32_t((src.w << 16) / dst.w), stepY = uint32_t((src.h << 16) / dst.h);
    const int x0 = area.x - dst.x, x1 = x0 + area.w;
    static thread_local std::vector<int> columns;
    columns.resize(size_t(area.w));
    for (int i = x0; i < x1; ++i) columns[size_t(i - x0)] = src.x + int((stepX / 2 + uint32_t(i) * stepX) >> 16);

    const BlendMod how{mod.r, mod.g, mod.b, mod.a, keepAlpha, picture->w};
    const BlendRow row = blendRowFor(currentBlendPath());
    const auto* base = static_cast<const uint8_t*>(picture->pixels);
    for (int j = area.y - dst.y, rows = 0; rows < area.h; ++j, ++rows) {
        int sy = src.y + int((stepY / 2 + uint32_t(j) * stepY) >> 16);
        const auto* line = reinterpret_cast<const uint32_t*>(base + size_t(sy) * size_t(picture->pitch));
        auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(frame->pixels) +
                                                size_t(area.y + rows) * size_t(frame->pitch)) +
                    area.x;
        row(line, columns.data(), out, area.w, how);
    }
}

bool canDarken(const SDL_Surface* frame) {
    if (!frame || !frame->format) return false;
    Uint32 f = frame->format->format;
    return f == SDL_PIXELFORMAT_RGB888 || f == SDL_PIXELFORMAT_ARGB8888;
}

void darken(SDL_Surface* frame, Uint8 alpha, const SDL_Surface* from) {
    if (!from) from = frame;
    const bool keepAlpha = frame->format->format == SDL_PIXELFORMAT_ARGB8888;
    const DarkenRow row = darkenRowFor(currentBlendPath());
    for (int y = 0; y < frame->h; ++y)
        row(reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(from->pixels) +
                                              size_t(y) * size_t(from->pitch)),
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(frame->pixels) + size_t(y) * size_t(frame->pitch)),
            frame->w, alpha, keepAlpha);
}

}  // namespace eng

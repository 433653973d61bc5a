#include "engine/render/soft_blit.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/assets/sdl_handles.h"
#include "engine/render/blend_rows.h"

namespace eng {

bool canBlendStretched(const SDL_Surface* picture, const SDL_Surface* frame) {
    if (!picture || !frame || !picture->format || !frame->format) return false;
    Uint32 to = frame->format->format;
    return picture->format->format == SDL_PIXELFORMAT_ABGR8888 &&
           (to == SDL_PIXELFORMAT_RGB888 || to == SDL_PIXELFORMAT_ARGB8888);
}

namespace {

bool within(const SDL_Rect& r, const SDL_Surface* frame) {
    return r.x >= 0 && r.y >= 0 && r.x + r.w <= frame->w && r.y + r.h <= frame->h;
}

// Which of SDL's loops blends the draw (blend_rows.h): a tinted or faded picture always the
// general one; a plain one that one when SDL stretches it straight into the frame, else the loop
// for the copy SDL blends: the shifting one for a flipped picture's scratch copy (in the frame's
// layout), the packed one for the picture itself shown one to one, whole and flipped or not
// flipped, and for a copy stretched in the picture's layout when the draw reaches past the frame.
BlendMath mathOf(const SDL_Surface* picture, const SDL_Rect& src, const SDL_Surface* frame, const SDL_Rect& dst,
                 int flip, SDL_Color mod) {
    if ((mod.r & mod.g & mod.b & mod.a) != 255) return BlendMath::Exact;
    const bool oneToOne = dst.w == src.w && dst.h == src.h;
    if (flip) {
        const bool whole = src.x == 0 && src.y == 0 && src.w == picture->w && src.h == picture->h;
        return oneToOne && whole ? BlendMath::Packed : BlendMath::Shifted;
    }
    return oneToOne || !within(dst, frame) ? BlendMath::Packed : BlendMath::Exact;
}

}  // namespace

void blendStretched(const SDL_Surface* picture, const SDL_Rect& src, SDL_Surface* frame, const SDL_Rect& dst,
                    SDL_Color mod, const SDL_Rect& clip, const SDL_Rect* sampled, int flip) {
    if (dst.w <= 0 || dst.h <= 0 || src.w <= 0 || src.h <= 0) return;
    SDL_Rect area;
    if (!SDL_IntersectRect(&dst, &clip, &area)) return;
    const bool keepAlpha = frame->format->format == SDL_PIXELFORMAT_ARGB8888;
    const BlendMath math = mathOf(picture, src, frame, dst, flip, mod);
    const bool flipX = flip & SDL_FLIP_HORIZONTAL, flipY = flip & SDL_FLIP_VERTICAL;
    // The pixels that may take a sample that is not clear; around them, only what a clear
    // pixel does (below).
    SDL_Rect inner{area.x, area.y, 0, 0};
    if (!sampled)
        inner = area;
    else if (!SDL_IntersectRect(&area, sampled, &inner))
        inner = {area.x, area.y, 0, 0};
    if (!keepAlpha && math == BlendMath::Exact) {
        // A clear pixel leaves the colour as it is; SDL's general loop still rewrites a frame
        // without alpha with its spare byte zero (the others leave it as it is).
        const SpareRow spare = clearSpareRowFor(currentBlendPath());
        auto clearSpare = [spare](uint32_t* from, uint32_t* to) {
            if (to > from) spare(from, int(to - from));
        };
        for (int y = area.y; y < area.y + area.h; ++y) {
            auto* out =
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(frame->pixels) + size_t(y) * size_t(frame->pitch));
            const bool crossesInner = y >= inner.y && y < inner.y + inner.h;
            const int end = area.x + area.w;
            clearSpare(out + area.x, out + (crossesInner ? inner.x : end));
            if (crossesInner) clearSpare(out + inner.x + inner.w, out + end);
        }
    }
    if (inner.w <= 0 || inner.h <= 0) return;
    area = inner;
    // SDL steps through the source in 16.16 fixed point from half a step in; pixel i of the
    // stretched picture takes source column (step / 2 + i * step) >> 16. A flipped picture is so
    // stretched over the whole of `dst` first and then mirrored: pixel i of the frame takes the
    // stretched picture's pixel dst.w - 1 - i.
    const uint32_t stepX = uint32_t((src.w << 16) / dst.w), stepY = uint32_t((src.h << 16) / dst.h);
    auto sample = [](uint32_t step, int i, bool mirrored, int size) {
        return int((step / 2 + uint32_t(mirrored ? size - 1 - i : i) * step) >> 16);
    };
    const int x0 = area.x - dst.x, x1 = x0 + area.w;
    static thread_local std::vector<int> columns;
    columns.resize(size_t(area.w));
    for (int i = x0; i < x1; ++i) columns[size_t(i - x0)] = src.x + sample(stepX, i, flipX, dst.w);

    const BlendMod how{mod.r, mod.g, mod.b, mod.a, keepAlpha, picture->w};
    const BlendRow row = blendRowFor(currentBlendPath(), math);
    const auto* base = static_cast<const uint8_t*>(picture->pixels);
    for (int j = area.y - dst.y, rows = 0; rows < area.h; ++j, ++rows) {
        int sy = src.y + sample(stepY, j, flipY, dst.h);
        const auto* line = reinterpret_cast<const uint32_t*>(base + size_t(sy) * size_t(picture->pitch));
        auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(frame->pixels) +
                                                size_t(area.y + rows) * size_t(frame->pitch)) +
                    area.x;
        row(line, columns.data(), out, area.w, how);
    }
}

namespace {

// Whether SDL's software renderer draws into frames of `format` as blendStretched() does where
// SDL blends a copy of the picture: a small picture with every alpha, plain and tinted, whole
// and in part, grown and shrunk by odd steps, mirrored each way and not, one to one, reaching past
// the frame's edges, over noise in every byte.
bool copiesAsSdl(Uint32 format) {
    constexpr int kFrameW = 96, kFrameH = 48, kPicW = 37, kPicH = 13;
    SurfacePtr picture(SDL_CreateRGBSurfaceWithFormat(0, kPicW, kPicH, 32, SDL_PIXELFORMAT_ABGR8888));
    SurfacePtr theirs(SDL_CreateRGBSurfaceWithFormat(0, kFrameW, kFrameH, 32, format));
    SurfacePtr ours(SDL_CreateRGBSurfaceWithFormat(0, kFrameW, kFrameH, 32, format));
    if (!picture || !theirs || !ours || SDL_MUSTLOCK(theirs.get())) return false;
    uint32_t seed = 0x9e3779b9u;
    auto next = [&seed] { return seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5; };
    for (int y = 0; y < kPicH; ++y)
        for (int x = 0; x < kPicW; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(picture->pixels) + y * picture->pitch)[x] =
                (next() & 0xffffff) | uint32_t(((y * kPicW + x) * 151) & 255) << 24;
    for (int y = 0; y < kFrameH; ++y)
        for (int x = 0; x < kFrameW; ++x) {
            uint32_t v = next();
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(theirs->pixels) + y * theirs->pitch)[x] = v;
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(ours->pixels) + y * ours->pitch)[x] = v;
        }
    RendererPtr renderer(SDL_CreateSoftwareRenderer(theirs.get()));
    GpuTexturePtr texture(renderer ? SDL_CreateTextureFromSurface(renderer.get(), picture.get()) : nullptr);
    if (!texture) return false;
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeNearest);
    constexpr int kX = SDL_FLIP_HORIZONTAL, kY = SDL_FLIP_VERTICAL;
    const SDL_Rect whole{0, 0, kPicW, kPicH};
    const struct {
        SDL_Rect src, dst;
        int flip;
    } draws[] = {
        {whole, {2, 3, 59, 29}, kX},
        {whole, {41, 20, 23, 9}, kY},
        {whole, {30, 1, 61, 41}, kX | kY},
        {{3, 2, 31, 10}, {-9, 27, 44, 27}, kX},
        {{5, 1, 29, 11}, {70, 31, 29, 11}, kY},
        {whole, {64, -4, 20, 26}, kX | kY},
        {whole, {50, 30, kPicW, kPicH}, kX},
        {whole, {-11, -5, 53, 23}, 0},
        {{2, 3, 33, 9}, {70, 20, 41, 35}, 0},
        {whole, {8, 31, kPicW, kPicH}, 0},
        {{1, 1, 30, 11}, {80, -3, 30, 11}, 0},
    };
    const SDL_Rect frame{0, 0, kFrameW, kFrameH};
    for (SDL_Color mod : {SDL_Color{255, 255, 255, 255}, SDL_Color{200, 150, 90, 180}}) {
        SDL_SetTextureColorMod(texture.get(), mod.r, mod.g, mod.b);
        SDL_SetTextureAlphaMod(texture.get(), mod.a);
        for (const auto& d : draws) {
            SDL_FRect at{float(d.dst.x), float(d.dst.y), float(d.dst.w), float(d.dst.h)};
            if (SDL_RenderCopyExF(renderer.get(), texture.get(), &d.src, &at, 0, nullptr, SDL_RendererFlip(d.flip)))
                return false;
            blendStretched(picture.get(), d.src, ours.get(), d.dst, mod, frame, nullptr, d.flip);
        }
    }
    SDL_RenderFlush(renderer.get());
    for (int y = 0; y < kFrameH; ++y)
        if (std::memcmp(static_cast<const uint8_t*>(theirs->pixels) + y * theirs->pitch,
                        static_cast<const uint8_t*>(ours->pixels) + y * ours->pitch, size_t(kFrameW) * 4) != 0)
            return false;
    return true;
}

}  // namespace

bool canBlendAsSdl(const SDL_Surface* picture, const SDL_Rect& src, const SDL_Surface* frame, const SDL_Rect& dst,
                   int flip) {
    if (!canBlendStretched(picture, frame) || src.w <= 0 || src.h <= 0) return false;
    // SDL's copy is as large as `dst`, and it stretches nothing wider than 65535 pixels.
    constexpr int kWidest = 16384;
    if (dst.w <= 0 || dst.h <= 0 || dst.w > kWidest || dst.h > kWidest) return false;
    if (!flip && (dst.w != src.w || dst.h != src.h) && within(dst, frame)) return true;  // stretched into the frame
    // Once for each kind of frame: -1 not tried yet.
    static int known[2] = {-1, -1};
    int& answer = known[frame->format->format == SDL_PIXELFORMAT_ARGB8888];
    if (answer < 0) answer = copiesAsSdl(frame->format->format);
    return answer == 1;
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

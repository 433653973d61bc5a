// Stretched pictures blended by our own code give SDL's software renderer's pixels exactly, in
// the whole picture and in any part of it.
#include "engine/render/soft_blit.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "harness/screens.h"

namespace {

// Clear margins, opaque middles and every shade of alpha in between, over noise.
eng::SurfacePtr picture(int w, int h, unsigned seed) {
    eng::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = uint8_t(rng()), p[1] = uint8_t(rng()), p[2] = uint8_t(rng());
            bool margin = x < w / 5 || y < h / 6;
            int pick = int(rng() % 4);
            p[3] = margin ? 0 : pick == 0 ? 0 : pick == 1 ? 255 : uint8_t(rng());
        }
    return s;
}

void noise(SDL_Surface* s, unsigned seed) {
    std::mt19937 rng(seed);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x] = rng();
}

struct Case {
    const char* name;
    int pictureW, pictureH;
    SDL_Rect src, dst;
    SDL_Color mod;
};

const Case kCases[] = {
    {"shrunk to the default window's scale", 480, 480, {0, 0, 480, 480}, {20, 31, 270, 270}, {255, 255, 255, 255}},
    {"grown", 37, 23, {0, 0, 37, 23}, {3, 4, 101, 77}, {255, 255, 255, 255}},
    {"a part of the picture", 64, 64, {5, 9, 40, 33}, {50, 60, 23, 71}, {255, 255, 255, 255}},
    {"squeezed one way, stretched the other", 90, 40, {0, 0, 90, 40}, {0, 0, 31, 120}, {255, 255, 255, 255}},
    {"half faded", 48, 48, {0, 0, 48, 48}, {10, 10, 27, 27}, {255, 255, 255, 128}},
    {"tinted", 48, 48, {0, 0, 48, 48}, {10, 10, 70, 27}, {250, 120, 3, 255}},
    {"tinted and nearly gone", 48, 48, {0, 0, 48, 48}, {10, 10, 27, 90}, {17, 200, 99, 9}},
};

class SoftBlit : public ::testing::TestWithParam<std::tuple<Case, Uint32>> {};

TEST_P(SoftBlit, MatchesTheSoftwareRendererWholeAndInAnyPart) {
    const auto& [c, format] = GetParam();
    auto pic = picture(c.pictureW, c.pictureH, 7);
    SoftwareScreen sdl(320, 320, format), ours(320, 320, format);
    ASSERT_TRUE(sdl.ok() && ours.ok());
    ASSERT_TRUE(eng::canBlendStretched(pic.get(), ours.surface.get()));
    noise(sdl.surface.get(), 3);
    SDL_Texture* t = SDL_CreateTextureFromSurface(sdl.renderer.get(), pic.get());
    ASSERT_NE(t, nullptr);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(t, c.mod.r, c.mod.g, c.mod.b);
    SDL_SetTextureAlphaMod(t, c.mod.a);
    SDL_FRect dst{float(c.dst.x), float(c.dst.y), float(c.dst.w), float(c.dst.h)};
    SDL_RenderCopyF(sdl.renderer.get(), t, &c.src, &dst);
    SDL_RenderFlush(sdl.renderer.get());
    SDL_DestroyTexture(t);

    // The whole picture at once, then the same again piece by piece over a fresh background:
    // strips that cut it at odd places, each drawn only inside its own rectangle.
    noise(ours.surface.get(), 3);
    eng::blendStretched(pic.get(), c.src, ours.surface.get(), c.dst, c.mod, {0, 0, 320, 320});
    EXPECT_EQ(firstDifference(sdl.surface.get(), ours.surface.get()), "") << c.name << ", whole";
    noise(ours.surface.get(), 3);
    for (int x = 0; x < 320; x += 13)
        for (int y = 0; y < 320; y += 29)
            eng::blendStretched(pic.get(), c.src, ours.surface.get(), c.dst, c.mod, {x, y, 13, 29});
    EXPECT_EQ(firstDifference(sdl.surface.get(), ours.surface.get()), "") << c.name << ", in parts";

    // Told which of the frame's pixels sample a pixel that is not clear (found by SDL drawing the
    // picture's coverage alone), the rest unread: the same again, the spare bytes there included.
    SoftwareScreen mask(320, 320, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(mask.ok());
    eng::SurfacePtr coverage(SDL_DuplicateSurface(pic.get()));
    for (int y = 0; y < coverage->h; ++y)
        for (int x = 0; x < coverage->w; ++x) {
            auto* p = static_cast<uint8_t*>(coverage->pixels) + y * coverage->pitch + x * 4;
            if (p[3]) p[0] = p[1] = p[2] = p[3] = 255;
        }
    SDL_FillRect(mask.surface.get(), nullptr, 0);
    SDL_Texture* m = SDL_CreateTextureFromSurface(mask.renderer.get(), coverage.get());
    ASSERT_NE(m, nullptr);
    SDL_SetTextureBlendMode(m, SDL_BLENDMODE_BLEND);
    SDL_RenderCopyF(mask.renderer.get(), m, &c.src, &dst);
    SDL_RenderFlush(mask.renderer.get());
    SDL_DestroyTexture(m);
    int left = 320, top = 320, right = 0, bottom = 0;
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 320; ++x)
            if (reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(mask.surface->pixels) +
                                                  y * mask.surface->pitch)[x])
                left = std::min(left, x), right = std::max(right, x + 1), top = std::min(top, y),
                bottom = std::max(bottom, y + 1);
    ASSERT_LT(left, right);
    const SDL_Rect sampled{left, top, right - left, bottom - top};
    EXPECT_GT(left, c.dst.x) << "the case has no clear margin to leave unread";
    noise(ours.surface.get(), 3);
    for (int x = 0; x < 320; x += 13)
        for (int y = 0; y < 320; y += 29)
            eng::blendStretched(pic.get(), c.src, ours.surface.get(), c.dst, c.mod, {x, y, 13, 29}, &sampled);
    EXPECT_EQ(firstDifference(sdl.surface.get(), ours.surface.get()), "") << c.name << ", in parts, margins unread";
}

INSTANTIATE_TEST_SUITE_P(Cases, SoftBlit,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888)));

TEST(SoftBlitFormats, OnlyTheLayoutsItKnowsAreTaken) {
    auto rgba = picture(4, 4, 1);
    eng::SurfacePtr bgra(SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888));
    SoftwareScreen xrgb(8, 8), argb(8, 8, SDL_PIXELFORMAT_ARGB8888), abgr(8, 8, SDL_PIXELFORMAT_ABGR8888);
    EXPECT_TRUE(eng::canBlendStretched(rgba.get(), xrgb.surface.get()));
    EXPECT_TRUE(eng::canBlendStretched(rgba.get(), argb.surface.get()));
    EXPECT_FALSE(eng::canBlendStretched(rgba.get(), abgr.surface.get()));
    EXPECT_FALSE(eng::canBlendStretched(bgra.get(), xrgb.surface.get()));
}

}  // namespace

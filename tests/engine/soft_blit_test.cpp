// Stretched pictures blended by our own code give SDL's software renderer's pixels exactly, in
// the whole picture and in any part of it.
#include "engine/render/soft_blit.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "engine/render/blend_rows.h"
#include "harness/screens.h"

namespace {

// A picture of colour noise whose alpha at (x, y) `alpha` gives, drawing on the same noise.
template <class Alpha>
eng::SurfacePtr noisePicture(int w, int h, unsigned seed, Alpha alpha) {
    eng::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = uint8_t(rng()), p[1] = uint8_t(rng()), p[2] = uint8_t(rng());
            p[3] = alpha(x, y, rng);
        }
    return s;
}

// Clear margins, opaque middles and every shade of alpha in between, over noise.
eng::SurfacePtr picture(int w, int h, unsigned seed) {
    return noisePicture(w, h, seed, [w, h](int x, int y, std::mt19937& rng) {
        bool margin = x < w / 5 || y < h / 6;
        int pick = int(rng() % 4);
        return uint8_t(margin ? 0 : pick == 0 ? 0 : pick == 1 ? 255 : uint8_t(rng()));
    });
}

// Writes whole 32-bit pixels, the unused or alpha byte included, so the surface must have four
// bytes a pixel. Equal seeds on surfaces of equal size give equal backgrounds, which the
// comparisons depend on.
void noise(SDL_Surface* s, unsigned seed) {
    std::mt19937 rng(seed);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x] = rng();
}

// `src` is in picture pixels and `dst` in frame pixels; `mod` holds the colour factors and, in
// `a`, the fade.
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

// Each case is paired with each target format, so seven cases and two formats make 14 tests.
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
    // SDL may queue drawing commands, and the surface's memory is read directly below, so they
    // have to be carried out first.
    SDL_RenderFlush(sdl.renderer.get());
    SDL_DestroyTexture(t);

    // The whole picture at once, then the same again piece by piece over a fresh background:
    // strips that cut it at odd places, each drawn only inside its own rectangle.
    noise(ours.surface.get(), 3);
    eng::blendStretched(pic.get(), c.src, ours.surface.get(), c.dst, c.mod, {0, 0, 320, 320});
    EXPECT_EQ(firstDifference(sdl.surface.get(), ours.surface.get()), "") << c.name << ", whole";
    // Blending changes the background it reads, so the noise is laid afresh; drawing over the
    // previous result would blend the picture twice.
    noise(ours.surface.get(), 3);
    // The 13 x 29 pieces tile the frame without overlap, so no pixel is blended twice. As 320 is a
    // multiple of neither, the last column starts at 312 and the last row at 319, and both reach
    // past the frame's edge.
    for (int x = 0; x < 320; x += 13)
        for (int y = 0; y < 320; y += 29)
            eng::blendStretched(pic.get(), c.src, ours.surface.get(), c.dst, c.mod, {x, y, 13, 29});
    EXPECT_EQ(firstDifference(sdl.surface.get(), ours.surface.get()), "") << c.name << ", in parts";

    // Told which of the frame's pixels sample a pixel that is not clear (found by SDL drawing the
    // picture's coverage alone), the rest unread: the same again, the spare bytes there included.
    SoftwareScreen mask(320, 320, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(mask.ok());
    // A copy, because `pic` is blended again further down and must keep its own alpha.
    eng::SurfacePtr coverage(SDL_DuplicateSurface(pic.get()));
    for (int y = 0; y < coverage->h; ++y)
        for (int x = 0; x < coverage->w; ++x) {
            auto* p = static_cast<uint8_t*>(coverage->pixels) + y * coverage->pitch + x * 4;
            // Even an alpha of 1 becomes opaque white, so faint pixels can't round away to nothing
            // in the mask.
            if (p[3]) p[0] = p[1] = p[2] = p[3] = 255;
        }
    // Starting from zero makes any nonzero mask pixel one that sampled something not clear.
    SDL_FillRect(mask.surface.get(), nullptr, 0);
    SDL_Texture* m = SDL_CreateTextureFromSurface(mask.renderer.get(), coverage.get());
    ASSERT_NE(m, nullptr);
    SDL_SetTextureBlendMode(m, SDL_BLENDMODE_BLEND);
    SDL_RenderCopyF(mask.renderer.get(), m, &c.src, &dst);
    SDL_RenderFlush(mask.renderer.get());
    SDL_DestroyTexture(m);
    // Starts inside out, so the first hit sets all four edges. Right and bottom are one past the
    // last hit: a lone hit at (30, 40) gives {30, 40, 1, 1}.
    int left = 320, top = 320, right = 0, bottom = 0;
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 320; ++x)
            if (reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(mask.surface->pixels) +
                                                  y * mask.surface->pitch)[x])
                left = std::min(left, x), right = std::max(right, x + 1), top = std::min(top, y),
                bottom = std::max(bottom, y + 1);
    // Without a single hit the width would be 0 - 320, so the test stops before building the
    // rectangle.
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
    // The target here was accepted above with the other picture, so the refusal comes from the
    // picture's own format.
    EXPECT_FALSE(eng::canBlendStretched(bgra.get(), xrgb.surface.get()));
}

}  // namespace

namespace {

// The frame's pixels: every value of each byte beside every opacity, so the darkening meets each
// product once.
void everyValue(SDL_Surface* s, int row) {
    for (int x = 0; x < s->w; ++x) {
        uint32_t v = uint32_t((x + row) & 255);
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + row * s->pitch)[x] =
            v | ((255 - v) << 8) | (((v * 7) & 255) << 16) | (((v * 13 + 5) & 255) << 24);
    }
}

class SoftDarken : public ::testing::TestWithParam<std::tuple<eng::BlendPath, Uint32>> {};

TEST_P(SoftDarken, MatchesTheSoftwareRenderersBlendedFillAtEveryOpacity) {
    const auto& [path, format] = GetParam();
    const auto paths = eng::supportedBlendPaths();
    if (std::find(paths.begin(), paths.end(), path) == paths.end()) GTEST_SKIP() << "this CPU lacks the path";
    const eng::BlendPath before = eng::useBlendPath(path);
    // 259 columns: every byte value in each row, and a tail no register width divides.
    SoftwareScreen sdl(259, 256, format), ours(259, 256, format), from(259, 256, format);
    ASSERT_TRUE(sdl.ok() && ours.ok() && from.ok());
    ASSERT_TRUE(eng::canDarken(ours.surface.get()));
    for (int alpha = 0; alpha < 256; ++alpha) {
        for (int y = 0; y < 256; ++y) everyValue(sdl.surface.get(), y), everyValue(ours.surface.get(), y);
        SDL_SetRenderDrawBlendMode(sdl.renderer.get(), SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(sdl.renderer.get(), 0, 0, 0, Uint8(alpha));
        SDL_RenderFillRect(sdl.renderer.get(), nullptr);
        SDL_RenderFlush(sdl.renderer.get());
        eng::darken(ours.surface.get(), Uint8(alpha));
        ASSERT_EQ(firstDifference(sdl.surface.get(), ours.surface.get()), "")
            << eng::blendPathName(path) << ", opacity " << alpha;
        // Taken darkened from another frame, over whatever this one held.
        for (int y = 0; y < 256; ++y) everyValue(from.surface.get(), y);
        noise(ours.surface.get(), unsigned(alpha));
        eng::darken(ours.surface.get(), Uint8(alpha), from.surface.get());
        ASSERT_EQ(firstDifference(sdl.surface.get(), ours.surface.get()), "")
            << eng::blendPathName(path) << ", opacity " << alpha << ", from another frame";
    }
    eng::useBlendPath(before);
}

INSTANTIATE_TEST_SUITE_P(Paths, SoftDarken,
                         ::testing::Combine(::testing::Values(eng::BlendPath::Scalar, eng::BlendPath::Sse2,
                                                              eng::BlendPath::Avx2),
                                            ::testing::Values(SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888)));

}  // namespace

namespace {

// Bands of clear, opaque and partly clear columns, so that whole registers of each come up.
eng::SurfacePtr bands(int w, int h, unsigned seed) {
    return noisePicture(w, h, seed, [](int x, int y, std::mt19937& rng) {
        int band = (x + y / 5) % 41;
        return uint8_t(band < 13 ? 0 : band < 27 ? 255 : uint8_t(rng() % 3 ? rng() : rng() % 2 * 255));
    });
}

struct PathCase {
    const char* name;
    int pictureW, pictureH;
    SDL_Rect src, dst, clip;
    SDL_Color mod;
};

// Scales from a third to three times (eight frame pixels sampling within eight picture pixels,
// within sixteen, and farther apart), parts reaching the picture's right and bottom edges, odd
// widths and clips, and every kind of tint and opacity.
const PathCase kPathCases[] = {
    {"grown three times", 37, 23, {0, 0, 37, 23}, {3, 4, 111, 69}, {0, 0, 200, 200}, {255, 255, 255, 255}},
    {"shrunk to 0.84", 301, 170, {0, 0, 301, 170}, {1, 2, 253, 143}, {0, 0, 300, 300}, {255, 255, 255, 255}},
    {"shrunk to 0.6, tinted", 255, 99, {0, 0, 255, 99}, {7, 0, 153, 59}, {0, 0, 300, 300}, {250, 120, 3, 255}},
    {"shrunk to a third, faded", 299, 150, {0, 0, 299, 150}, {0, 9, 99, 50}, {0, 0, 300, 300}, {255, 255, 255, 77}},
    {"the right edge's part, shrunk",
     203,
     77,
     {150, 20, 53, 57},
     {11, 13, 47, 51},
     {0, 0, 300, 300},
     {255, 255, 255, 255}},
    {"the right edge's part, grown",
     203,
     77,
     {190, 60, 13, 17},
     {5, 5, 131, 97},
     {0, 0, 300, 300},
     {255, 255, 255, 255}},
    {"clipped at odd places", 120, 90, {0, 0, 120, 90}, {3, 3, 97, 181}, {17, 29, 61, 33}, {255, 255, 255, 255}},
    {"one column wide", 5, 40, {2, 0, 1, 40}, {40, 0, 1, 120}, {0, 0, 300, 300}, {255, 255, 255, 255}},
    {"seven wide, tinted and faded", 9, 9, {1, 1, 7, 7}, {30, 30, 7, 9}, {0, 0, 300, 300}, {17, 200, 99, 9}},
    {"faded to nothing", 64, 64, {0, 0, 64, 64}, {0, 0, 100, 100}, {0, 0, 300, 300}, {255, 255, 255, 0}},
    {"faded to the least", 64, 64, {0, 0, 64, 64}, {0, 0, 100, 100}, {0, 0, 300, 300}, {255, 255, 255, 1}},
    {"tinted black, opaque", 64, 64, {0, 0, 64, 64}, {50, 50, 150, 70}, {0, 0, 300, 300}, {0, 0, 0, 255}},
};

class SoftBlitPaths : public ::testing::TestWithParam<std::tuple<PathCase, Uint32>> {};

TEST_P(SoftBlitPaths, EveryPathOfThisCpuGivesThePlainLoopsPixels) {
    const auto& [c, format] = GetParam();
    const eng::BlendPath before = eng::currentBlendPath();
    SoftwareScreen plain(300, 300, format), fast(300, 300, format);
    ASSERT_TRUE(plain.ok() && fast.ok());
    for (auto make : {picture, bands}) {
        auto pic = make(c.pictureW, c.pictureH, 11);
        noise(plain.surface.get(), 5);
        eng::useBlendPath(eng::BlendPath::Scalar);
        eng::blendStretched(pic.get(), c.src, plain.surface.get(), c.dst, c.mod, c.clip);
        for (eng::BlendPath path : eng::supportedBlendPaths()) {
            noise(fast.surface.get(), 5);
            eng::useBlendPath(path);
            eng::blendStretched(pic.get(), c.src, fast.surface.get(), c.dst, c.mod, c.clip);
            EXPECT_EQ(firstDifference(plain.surface.get(), fast.surface.get()), "")
                << c.name << ", " << eng::blendPathName(path) << (make == bands ? ", in bands" : "");
        }
        // Told that only a middle part of the draw samples pixels that are not clear: around it,
        // only the spare bytes are cleared, over noise that sets them.
        const SDL_Rect middle{c.dst.x + c.dst.w / 3, c.dst.y + c.dst.h / 4, c.dst.w / 3, c.dst.h / 2};
        noise(plain.surface.get(), 5);
        eng::useBlendPath(eng::BlendPath::Scalar);
        eng::blendStretched(pic.get(), c.src, plain.surface.get(), c.dst, c.mod, c.clip, &middle);
        for (eng::BlendPath path : eng::supportedBlendPaths()) {
            noise(fast.surface.get(), 5);
            eng::useBlendPath(path);
            eng::blendStretched(pic.get(), c.src, fast.surface.get(), c.dst, c.mod, c.clip, &middle);
            EXPECT_EQ(firstDifference(plain.surface.get(), fast.surface.get()), "")
                << c.name << ", " << eng::blendPathName(path) << (make == bands ? ", in bands" : "") << ", middle only";
        }
    }
    eng::useBlendPath(before);
}

INSTANTIATE_TEST_SUITE_P(Cases, SoftBlitPaths,
                         ::testing::Combine(::testing::ValuesIn(kPathCases),
                                            ::testing::Values(SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888)));

TEST(SoftBlitPaths, ThisCpuRunsThePlainLoopAndTheFastestPathIsInUse) {
    const auto paths = eng::supportedBlendPaths();
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths.front(), eng::BlendPath::Scalar);
    EXPECT_EQ(eng::currentBlendPath(), paths.back());
#if defined(__x86_64__)
    EXPECT_NE(std::find(paths.begin(), paths.end(), eng::BlendPath::Sse2), paths.end()) << "every x86-64 has SSE2";
#endif
}

}  // namespace

namespace {

// Where SDL blends a copy of the picture: flipped pictures (stretched into a scratch copy, which
// is mirrored), pictures reaching past the frame (stretched into a copy first) and pictures shown
// one to one, each plain one with a loop of SDL's own; and, unflipped, pictures stretched straight
// into the frame. Odd and even sizes, grown and shrunk by whole and broken steps, parts, one to
// one, past the frame's edges, clips, and every kind of tint and opacity, each drawn as it is,
// mirrored each way and both.
struct CopyCase {
    const char* name;
    int pictureW, pictureH;
    SDL_Rect src, dst, clip;
    SDL_Color mod;
};

constexpr SDL_Color kPlain{255, 255, 255, 255};
constexpr SDL_Rect kWholeFrame{0, 0, 320, 320};

const CopyCase kCopyCases[] = {
    {"grown, odd", 37, 23, {0, 0, 37, 23}, {3, 4, 101, 77}, kWholeFrame, kPlain},
    {"grown four times, even", 16, 10, {0, 0, 16, 10}, {10, 6, 64, 40}, kWholeFrame, kPlain},
    {"grown two and a half times", 20, 12, {0, 0, 20, 12}, {5, 5, 50, 30}, kWholeFrame, kPlain},
    {"grown three times", 37, 23, {0, 0, 37, 23}, {3, 4, 111, 69}, kWholeFrame, kPlain},
    {"shrunk to 0.84", 301, 170, {0, 0, 301, 170}, {1, 2, 253, 143}, kWholeFrame, kPlain},
    {"shrunk to a third", 299, 150, {0, 0, 299, 150}, {0, 9, 99, 50}, kWholeFrame, kPlain},
    {"shrunk to 0.75, even", 64, 64, {0, 0, 64, 64}, {10, 10, 48, 48}, kWholeFrame, kPlain},
    {"squeezed one way, stretched the other", 90, 40, {0, 0, 90, 40}, {0, 0, 31, 120}, kWholeFrame, kPlain},
    {"a part, shrunk", 203, 77, {150, 20, 53, 57}, {11, 13, 47, 51}, kWholeFrame, kPlain},
    {"a part, grown", 203, 77, {190, 60, 13, 17}, {5, 5, 131, 97}, kWholeFrame, kPlain},
    {"a part, one to one", 64, 64, {5, 9, 40, 33}, {50, 60, 40, 33}, kWholeFrame, kPlain},
    {"whole, one to one", 64, 48, {0, 0, 64, 48}, {30, 20, 64, 48}, kWholeFrame, kPlain},
    {"whole, one to one, faded", 64, 48, {0, 0, 64, 48}, {30, 20, 64, 48}, kWholeFrame, {255, 255, 255, 140}},
    {"one to one past the edges", 64, 48, {0, 0, 64, 48}, {280, -9, 64, 48}, kWholeFrame, kPlain},
    {"grown past the left and top edges", 37, 23, {0, 0, 37, 23}, {-40, -17, 101, 77}, kWholeFrame, kPlain},
    {"shrunk past the right edge, clipped", 301, 170, {0, 0, 301, 170}, {150, 2, 253, 143}, {200, 0, 120, 99}, kPlain},
    {"one column wide", 5, 40, {2, 0, 1, 40}, {40, 0, 1, 120}, kWholeFrame, kPlain},
    {"past the frame's edges", 48, 48, {0, 0, 48, 48}, {-13, 250, 97, 91}, kWholeFrame, kPlain},
    {"clipped at odd places", 120, 90, {0, 0, 120, 90}, {3, 3, 97, 181}, {17, 29, 61, 33}, kPlain},
    {"half faded", 48, 48, {0, 0, 48, 48}, {10, 10, 27, 27}, kWholeFrame, {255, 255, 255, 128}},
    {"tinted", 48, 48, {0, 0, 48, 48}, {10, 10, 70, 27}, kWholeFrame, {250, 120, 3, 255}},
    {"tinted and nearly gone, past the edge", 48, 48, {0, 0, 48, 48}, {290, 7, 61, 90}, kWholeFrame, {17, 200, 99, 9}},
    {"faded to the least", 64, 64, {0, 0, 64, 64}, {0, 0, 100, 100}, kWholeFrame, {255, 255, 255, 1}},
    {"tinted black, opaque, clipped", 64, 64, {0, 0, 64, 64}, {50, 50, 150, 70}, {60, 55, 77, 41}, {0, 0, 0, 255}},
};

// The pixels SDL's software renderer gives drawing `pic` as `c` says, flipped, over noise 3 (or
// over black, when not `onNoise`). A picture SDL stretches straight into the frame it samples
// otherwise within a clip (which is why it is ours); it is drawn whole, and only the clip's part
// of it kept.
void sdlDraws(SoftwareScreen& screen, SDL_Surface* pic, const CopyCase& c, int flip, bool onNoise = true) {
    const bool straight = !flip && (c.dst.w != c.src.w || c.dst.h != c.src.h) && c.dst.x >= 0 && c.dst.y >= 0 &&
                          c.dst.x + c.dst.w <= screen.surface->w && c.dst.y + c.dst.h <= screen.surface->h;
    SoftwareScreen before(screen.surface->w, screen.surface->h, screen.surface->format->format);
    ASSERT_TRUE(before.ok());
    if (onNoise)
        noise(screen.surface.get(), 3);
    else
        SDL_FillRect(screen.surface.get(), nullptr, 0);
    SDL_Texture* t = SDL_CreateTextureFromSurface(screen.renderer.get(), pic);
    ASSERT_NE(t, nullptr);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    SDL_SetTextureColorMod(t, c.mod.r, c.mod.g, c.mod.b);
    SDL_SetTextureAlphaMod(t, c.mod.a);
    SDL_FRect dst{float(c.dst.x), float(c.dst.y), float(c.dst.w), float(c.dst.h)};
    for (int y = 0; y < screen.surface->h; ++y)
        std::memcpy(static_cast<uint8_t*>(before.surface->pixels) + y * before.surface->pitch,
                    static_cast<const uint8_t*>(screen.surface->pixels) + y * screen.surface->pitch,
                    size_t(screen.surface->w) * 4);
    if (!straight) SDL_RenderSetClipRect(screen.renderer.get(), &c.clip);
    SDL_RenderCopyExF(screen.renderer.get(), t, &c.src, &dst, 0, nullptr, SDL_RendererFlip(flip));
    SDL_RenderFlush(screen.renderer.get());
    SDL_RenderSetClipRect(screen.renderer.get(), nullptr);
    SDL_DestroyTexture(t);
    for (int y = 0; y < screen.surface->h; ++y)
        for (int x = 0; x < screen.surface->w; ++x) {
            const SDL_Point at{x, y};
            if (straight && !SDL_PointInRect(&at, &c.clip))
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(screen.surface->pixels) +
                                            y * screen.surface->pitch)[x] =
                    reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(before.surface->pixels) +
                                                      y * before.surface->pitch)[x];
        }
}

class SoftBlitAsSdl : public ::testing::TestWithParam<std::tuple<CopyCase, int, Uint32>> {};

TEST_P(SoftBlitAsSdl, EveryPathGivesTheSoftwareRenderersPixelsWholeAndInAnyPart) {
    const auto& [c, flip, format] = GetParam();
    const eng::BlendPath before = eng::currentBlendPath();
    SoftwareScreen sdl(320, 320, format), ours(320, 320, format), mask(320, 320, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(sdl.ok() && ours.ok() && mask.ok());
    for (auto make : {picture, bands}) {
        auto pic = make(c.pictureW, c.pictureH, 7);
        const char* kind = make == bands ? ", in bands" : "";
        ASSERT_TRUE(eng::canBlendAsSdl(pic.get(), c.src, ours.surface.get(), c.dst, flip));
        sdlDraws(sdl, pic.get(), c, flip);

        // Which of the frame's pixels sample a pixel that is not clear, found by SDL drawing the
        // picture's coverage alone the same way.
        eng::SurfacePtr coverage(SDL_DuplicateSurface(pic.get()));
        for (int y = 0; y < coverage->h; ++y)
            for (int x = 0; x < coverage->w; ++x) {
                auto* p = static_cast<uint8_t*>(coverage->pixels) + y * coverage->pitch + x * 4;
                if (p[3]) p[0] = p[1] = p[2] = p[3] = 255;
            }
        sdlDraws(mask, coverage.get(), CopyCase{c.name, c.pictureW, c.pictureH, c.src, c.dst, kWholeFrame, kPlain},
                 flip, false);
        int left = 320, top = 320, right = 0, bottom = 0;
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < 320; ++x)
                if (reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(mask.surface->pixels) +
                                                      y * mask.surface->pitch)[x])
                    left = std::min(left, x), right = std::max(right, x + 1), top = std::min(top, y),
                    bottom = std::max(bottom, y + 1);
        const SDL_Rect sampled{left, top, std::max(0, right - left), std::max(0, bottom - top)};
        SDL_Rect shown;
        ASSERT_TRUE(SDL_IntersectRect(&c.dst, &kWholeFrame, &shown));
        if (make == picture && c.src.x == 0 && c.src.y == 0 && SDL_RectEquals(&shown, &c.dst)) {  // margins shown
            EXPECT_LT(double(sampled.w) * sampled.h, double(shown.w) * shown.h) << c.name << ": no margin left unread";
        }

        for (eng::BlendPath path : eng::supportedBlendPaths()) {
            eng::useBlendPath(path);
            const std::string at = std::string(c.name) + kind + ", " + eng::blendPathName(path);
            noise(ours.surface.get(), 3);
            eng::blendStretched(pic.get(), c.src, ours.surface.get(), c.dst, c.mod, c.clip, nullptr, flip);
            EXPECT_EQ(firstDifference(sdl.surface.get(), ours.surface.get()), "") << at << ", whole";
            // Piece by piece, strips that cut it at odd places, each drawn only inside its own
            // rectangle, the margins that sample clear pixels unread.
            noise(ours.surface.get(), 3);
            for (int x = 0; x < 320; x += 13)
                for (int y = 0; y < 320; y += 29) {
                    SDL_Rect part{x, y, 13, 29};
                    if (SDL_IntersectRect(&part, &c.clip, &part))
                        eng::blendStretched(pic.get(), c.src, ours.surface.get(), c.dst, c.mod, part, &sampled, flip);
                }
            EXPECT_EQ(firstDifference(sdl.surface.get(), ours.surface.get()), "") << at << ", in parts";
        }
    }
    eng::useBlendPath(before);
}

INSTANTIATE_TEST_SUITE_P(Cases, SoftBlitAsSdl,
                         ::testing::Combine(::testing::ValuesIn(kCopyCases),
                                            ::testing::Values(0, int(SDL_FLIP_HORIZONTAL), int(SDL_FLIP_VERTICAL),
                                                              int(SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL)),
                                            ::testing::Values(SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888)));

TEST(SoftBlitAsSdl, OtherFramesAndDrawsTooWideForSdlAreLeftToIt) {
    auto pic = picture(16, 8, 1);
    SoftwareScreen xrgb(32, 32), abgr(32, 32, SDL_PIXELFORMAT_ABGR8888);
    ASSERT_TRUE(xrgb.ok() && abgr.ok());
    const SDL_Rect whole{0, 0, 16, 8};
    for (int flip : {0, int(SDL_FLIP_HORIZONTAL)}) {
        EXPECT_TRUE(eng::canBlendAsSdl(pic.get(), whole, xrgb.surface.get(), {3, 3, 17, 8}, flip));
        EXPECT_FALSE(eng::canBlendAsSdl(pic.get(), whole, abgr.surface.get(), {3, 3, 17, 8}, flip));
        EXPECT_FALSE(eng::canBlendAsSdl(pic.get(), whole, xrgb.surface.get(), {-3, 3, 100000, 8}, flip));
        EXPECT_FALSE(eng::canBlendAsSdl(pic.get(), whole, xrgb.surface.get(), {3, 3, 0, 8}, flip));
    }
}

}  // namespace

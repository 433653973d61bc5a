// A picture stretched over a screen of another size must be one continuous picture: every pixel
// shows the picture's pixel under its centre, as a plain nearest-neighbour scale of the picture
// would, in the software renderer and in the accelerated one, at any size and shape.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/scene/sprite.h"
#include "support/engine_fixture.h"

using namespace eng;

namespace {

// Cells of odd sizes with sharp colour steps: a seam or a skipped row moves a cell edge.
std::vector<uint8_t> checkers(int w, int h) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            bool dark = ((x / 7) + (y / 5)) % 2 == 0;
            p[0] = dark ? 40 : 230, p[1] = uint8_t(x * 255 / w), p[2] = uint8_t(y * 255 / h), p[3] = 255;
        }
    return px;
}

struct Stretch {
    const char* name;
    int pictureW, pictureH;
    float scaleX, scaleY;  // the sprite's own scale; the picture then fills 640 x 1096
};

const Stretch kStretches[] = {
    {"full-screen picture", 640, 1096, 1, 1},
    {"half-size picture at scale 2", 320, 548, 2, 2},
    {"mirrored full-screen picture", 640, 1096, -1, 1},
};

struct ScreenSize {
    int w, h;
};

// The shapes a player meets: wider, taller, twice as big, the default window, landscape, odd.
const ScreenSize kSizes[] = {{900, 1096}, {640, 1400}, {1280, 2192}, {360, 616}, {1000, 700}, {641, 1097}};

class StretchedPicture : public EngineTest {
protected:
    // Draws the picture over the whole design space into the renderer's current target.
    void draw(SDL_Renderer* r, int w, int h, const Stretch& s, const std::vector<uint8_t>& px) {
        director().reset();
        Layer* layer = runLayer();
        auto* sprite = layer->addChild(
            Sprite::createWithTexture(Texture::fromPixels("checkers", s.pictureW, s.pictureH, px.data())));
        sprite->setPosition(320, 548);
        sprite->setScaleX(s.scaleX);
        sprite->setScaleY(s.scaleY);
        RenderContext ctx(r, w, h, {640, 1096});
        director().render(ctx);
        SDL_RenderFlush(r);
    }

    // Share of the screen's pixels that show none of the picture's pixels next to the one under
    // their centre. Where a picture's pixel boundary falls on a pixel centre, renderers may round
    // either way; a seam or a break shifts the picture further than that.
    static double mismatch(SDL_Renderer* r, int w, int h, const Stretch& s, const std::vector<uint8_t>& px) {
        std::vector<uint8_t> out(size_t(w) * h * 4);
        if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), w * 4) != 0) return 1;
        auto same = [](const uint8_t* a, const uint8_t* b) {
            for (int c = 0; c < 3; ++c)
                if (std::abs(a[c] - b[c]) > 2) return false;
            return true;
        };
        long bad = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int cx = int((x + 0.5) * s.pictureW / w), cy = int((y + 0.5) * s.pictureH / h);
                if (s.scaleX < 0) cx = s.pictureW - 1 - cx;
                const uint8_t* got = &out[(size_t(y) * w + x) * 4];
                bool found = false;
                for (int sy = std::max(0, cy - 1); sy <= std::min(s.pictureH - 1, cy + 1) && !found; ++sy)
                    for (int sx = std::max(0, cx - 1); sx <= std::min(s.pictureW - 1, cx + 1) && !found; ++sx)
                        found = same(got, &px[(size_t(sy) * s.pictureW + sx) * 4]);
                bad += !found;
            }
        return double(bad) / (double(w) * h);
    }
};

TEST_F(StretchedPicture, IsOnePictureInTheSoftwareRenderer) {
    for (const Stretch& s : kStretches) {
        auto px = checkers(s.pictureW, s.pictureH);
        for (ScreenSize size : kSizes) {
            OffscreenFrame frame(size.w, size.h);
            ASSERT_TRUE(frame.ok());
            draw(frame.renderer(), size.w, size.h, s, px);
            EXPECT_EQ(mismatch(frame.renderer(), size.w, size.h, s, px), 0.0)
                << s.name << " at " << size.w << "x" << size.h;
        }
    }
}

// With the shape kept, the design space is the same continuous picture at one scale, centred;
// each margin shows the full-screen picture's outer quarter along that edge, mirrored at every
// seam and a quarter darker: every pixel of the screen is the picture's pixel under its centre
// in that tiling.
struct KeptScreen {
    int w, h;
};
const KeptScreen kKeptSizes[] = {{540, 1170}, {640, 360}, {384, 512}, {1000, 700}, {301, 700}, {2000, 480}};

double keptMismatch(SDL_Renderer* r, int w, int h, const std::vector<uint8_t>& px, int pw, int ph) {
    std::vector<uint8_t> out(size_t(w) * h * 4);
    if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), w * 4) != 0) return 1;
    ViewFit v = fitView(Size(float(w), float(h)), {640, 1096}, Fit::Keep);
    // The picture's edges snap to whole pixels, as every picture's do.
    float left = std::round(v.left), top = std::round(v.top);
    float tileW = std::round(v.left + v.width) - left, tileH = std::round(v.top + v.height) - top;
    // The picture's pixel at a screen position: inside, the picture at one scale; in a margin,
    // the picture's outer quarter along that edge, band after band outward (each band's edges at
    // whole pixels), mirrored at every seam.
    auto unfold = [](float at, float origin, float size, int n, bool& margin) {
        float u = (at - origin) / (size / float(n));  // in the picture's pixels from its first edge
        if (u >= 0 && u < float(n)) return int(u);
        margin = true;
        int band = std::max(1, n / 4);
        float step = size * float(band) / float(n);
        bool before = u < 0;
        float edge = before ? origin : origin + size;
        for (int k = 1;; ++k) {
            float inner = std::round(edge), outer = std::round(before ? edge - step : edge + step);
            float lo = std::min(inner, outer), hi = std::max(inner, outer);
            if ((at >= lo && at < hi) || k > 10000) {
                float out = std::fabs(at - inner) / (hi - lo) * float(band);  // from the seam side
                int fromEdge = std::clamp(k % 2 ? int(out) : band - 1 - int(out), 0, band - 1);
                return before ? fromEdge : n - 1 - fromEdge;
            }
            edge = before ? edge - step : edge + step;
        }
    };
    long bad = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool margin = false;
            int cx = unfold(float(x) + 0.5f, left, tileW, pw, margin);
            int cy = unfold(float(y) + 0.5f, top, tileH, ph, margin);
            const uint8_t* got = &out[(size_t(y) * w + x) * 4];
            bool found = false;
            for (int sy = std::max(0, cy - 1); sy <= std::min(ph - 1, cy + 1) && !found; ++sy)
                for (int sx = std::max(0, cx - 1); sx <= std::min(pw - 1, cx + 1) && !found; ++sx) {
                    const uint8_t* want = &px[(size_t(sy) * pw + sx) * 4];
                    found = true;
                    for (int c = 0; c < 3; ++c) {
                        int expect = margin ? want[c] * 191 / 255 : want[c];
                        if (std::abs(got[c] - expect) > 2) found = false;
                    }
                }
            bad += !found;
        }
    return double(bad) / (double(w) * h);
}

void drawKept(SDL_Renderer* r, int w, int h, const std::vector<uint8_t>& px) {
    Director& director = Director::instance();
    director.reset();
    director.setDesignResolutionSize(640, 1096, 0);
    director.setFit(Fit::Keep);
    auto scene = Scene::create();
    Layer* layer = scene->addChild(std::make_unique<Layer>());
    layer->addChild(Sprite::createWithTexture(Texture::fromPixels("checkers", 640, 1096, px.data())))
        ->setPosition(320, 548);
    // Something of the scene's beyond the design space is not seen: the margins cover it.
    auto dot = std::vector<uint8_t>(32 * 32 * 4, 0);
    for (size_t i = 0; i < dot.size(); i += 4) dot[i] = 255, dot[i + 3] = 255;
    layer->addChild(Sprite::createWithTexture(Texture::fromPixels("beyond", 32, 32, dot.data())), 1)
        ->setPosition(900, 548);
    layer->addChild(Sprite::createWithTexture(Texture::fromPixels("above", 32, 32, dot.data())), 1)
        ->setPosition(320, 1300);
    director.runWithScene(std::move(scene));
    RenderContext ctx(r, w, h, {640, 1096});
    director.render(ctx);
    SDL_RenderFlush(r);
}

TEST_F(StretchedPicture, KeptShapeIsOnePictureAtOneScaleContinuedInTheMargins) {
    auto px = checkers(640, 1096);
    for (KeptScreen size : kKeptSizes) {
        OffscreenFrame frame(size.w, size.h);
        ASSERT_TRUE(frame.ok());
        drawKept(frame.renderer(), size.w, size.h, px);
        EXPECT_EQ(keptMismatch(frame.renderer(), size.w, size.h, px, 640, 1096), 0.0) << size.w << "x" << size.h;
    }
}

// The accelerated renderer needs a display: the build runs this case once more under a virtual
// one of its own (PIZZA_TEST_DISPLAY is set there), never on the desktop of whoever runs the tests.
TEST_F(StretchedPicture, IsOnePictureInTheAcceleratedRenderer) {
    if (!std::getenv("PIZZA_TEST_DISPLAY")) GTEST_SKIP() << "needs the virtual display of Window.StretchedPicture";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("stretch", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!r) {
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GTEST_SKIP() << "no accelerated renderer here: " << SDL_GetError();
    }
    for (const Stretch& s : kStretches) {
        auto px = checkers(s.pictureW, s.pictureH);
        for (ScreenSize size : kSizes) {
            SDL_Texture* target =
                SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, size.w, size.h);
            ASSERT_NE(target, nullptr) << SDL_GetError();
            SDL_SetRenderTarget(r, target);
            draw(r, size.w, size.h, s, px);
            EXPECT_EQ(mismatch(r, size.w, size.h, s, px), 0.0) << s.name << " at " << size.w << "x" << size.h;
            SDL_SetRenderTarget(r, nullptr);
            SDL_DestroyTexture(target);
        }
    }
    auto px = checkers(640, 1096);
    for (KeptScreen size : kKeptSizes) {
        SDL_Texture* target = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, size.w, size.h);
        ASSERT_NE(target, nullptr) << SDL_GetError();
        SDL_SetRenderTarget(r, target);
        drawKept(r, size.w, size.h, px);
        EXPECT_EQ(keptMismatch(r, size.w, size.h, px, 640, 1096), 0.0) << "kept shape at " << size.w << "x" << size.h;
        SDL_SetRenderTarget(r, nullptr);
        SDL_DestroyTexture(target);
    }
    TextureCache::instance().releaseGpuTextures();
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

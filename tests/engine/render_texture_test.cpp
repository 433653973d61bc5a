// The render surface's pixels, stroke after stroke, against sums taken from the composition the
// serving stage was first built with; and the same pixels however the strokes are spread over frames.
#include "engine/scene/render_texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <span>

#include "engine/assets/sdl_handles.h"
#include "engine/render/renderer.h"
#include "engine/scene/sprite.h"

using namespace eng;

namespace {

// Every pixel different, alpha running through 0..255 with fully clear and fully opaque bands.
std::shared_ptr<Texture> pattern() {
    const int w = 64, h = 48;
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            p[0] = uint8_t(x * 7 + y * 3), p[1] = uint8_t(x * y), p[2] = uint8_t(255 - x * 2);
            p[3] = y < 6 ? 0 : y > 40 ? 255 : uint8_t(x * 13 + y * 29);
        }
    return Texture::fromPixels("pattern", w, h, px.data());
}

struct Stroke {
    const char* what;
    Vec2 at;
    float scaleX, scaleY, rotation;
    Color3B tint;
    int opacity;
    Rect part;  // empty: the whole picture
    BlendFunc blend;
    uint64_t sum;  // of the surface's pixels after this stroke
};

const BlendFunc kOver{};
const BlendFunc kBite{BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha};
const BlendFunc kPremultiplied{BlendFactor::One, BlendFactor::OneMinusSrcAlpha};
const BlendFunc kUnder{BlendFactor::OneMinusDstAlpha, BlendFactor::DstAlpha};
const BlendFunc kAdd{BlendFactor::SrcAlpha, BlendFactor::One};
const Color3B kWhite{255, 255, 255};

// In order, onto one 400 x 300 surface; each stroke blends with what the earlier ones left.
const Stroke kStrokes[] = {
    {"plain, whole pixels", {50, 40}, 1, 1, 0, kWhite, 255, {}, kOver, 0xba55aa15ec0162e7ull},
    {"grown, between pixels", {70.25f, 33.7f}, 1.5f, 1.5f, 0, kWhite, 255, {}, kBite, 0x220cec39df109f11ull},
    {"mirrored, stretched", {60, 55}, -1, 2, 0, {200, 100, 50}, 180, {}, kOver, 0x4a48a9445e1375d9ull},
    {"turned", {40, 60}, 1, 1, 30, kWhite, 255, {}, kPremultiplied, 0x0332d2c8dd578486ull},
    {"part, half off", {-10, 90}, 1, 1, 0, {90, 255, 160}, 220, {8, 4, 32, 20}, kUnder, 0xce861eb08ce17132ull},
    {"shrunk", {100, 20}, 0.5f, 0.5f, 0, kWhite, 255, {}, kAdd, 0xd7727ec308755898ull},
    {"grown five times", {210.5f, 150.25f}, 5, 5, 0, kWhite, 255, {}, kOver, 0x28ccb82b815a1bdeull},
    {"turned back, bites", {200, 160}, 2, 1.5f, -75, kWhite, 200, {}, kBite, 0x1289a01b7fc4d034ull},
};

std::unique_ptr<Sprite> spriteFor(const Stroke& s, const std::shared_ptr<Texture>& picture) {
    auto sprite = Sprite::createWithTexture(picture);
    if (s.part.size.width > 0) {
        sprite->setTextureRect(s.part);
        sprite->setContentSize(s.part.size);
    }
    sprite->setPosition(s.at);
    sprite->setScaleX(s.scaleX), sprite->setScaleY(s.scaleY);
    sprite->setRotation(s.rotation);
    sprite->setColor(s.tint);
    sprite->setOpacity(s.opacity);
    return sprite;
}

uint64_t sum(std::span<const uint8_t> px) {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : px) h = (h ^ b) * 1099511628211ull;
    return h;
}

void paint(RenderTexture& surface, const Stroke& s, const std::shared_ptr<Texture>& picture) {
    surface.begin();
    surface.drawSprite(*spriteFor(s, picture), s.blend);
    surface.end();
}

TEST(RenderSurface, EachStrokeLeavesThePixelsOfTheFirstComposition) {
    auto picture = pattern();
    auto surface = RenderTexture::create(400, 300);
    for (const Stroke& s : kStrokes) {
        paint(*surface, s, picture);
        EXPECT_EQ(sum(surface->pixels()), s.sum) << s.what;
    }
}

// However the strokes are spread over frames, and wherever the pixels are wanted on the way, the
// surface ends as the strokes blended in one after another at once.
TEST(RenderSurface, StrokesSpreadOverFramesEndAsComposedAtOnce) {
    auto picture = pattern();
    const uint64_t last = std::end(kStrokes)[-1].sum;
    for (int wantedAfter : {-1, 0, 1, 2}) {
        auto surface = RenderTexture::create(400, 300);
        for (const Stroke& s : kStrokes) paint(*surface, s, picture);
        std::vector<std::shared_ptr<Texture>> pictures;
        surface->textures(pictures);
        EXPECT_EQ(pictures, std::vector(std::size(kStrokes), picture)) << "every waiting stroke's, to decode ahead";
        int frames = 0;
        for (; surface->isComposing(); ++frames) {
            if (frames == wantedAfter) {
                EXPECT_EQ(sum(surface->pixels()), last) << "wanted after frame " << frames;
            }
            surface->update(1.0 / 60);
        }
        EXPECT_EQ(sum(surface->pixels()), last);
        if (wantedAfter < 0) {
            EXPECT_GT(frames, 1) << "the large stroke takes more than one frame's share";
        }
        pictures.clear();
        surface->textures(pictures);
        ASSERT_EQ(pictures.size(), 1u) << "its own, to upload ahead";
        EXPECT_EQ(pictures[0]->size(), (Size{400, 300}));
    }
}

// The GPU copy takes again only the rows a frame's share of the strokes changed, and after every
// frame holds the surface's pixels, whichever rows the shares fell on.
TEST(RenderSurface, TheGpuCopyFollowsEachFramesShareOfTheStrokes) {
    auto picture = pattern();
    auto surface = RenderTexture::create(400, 300);
    std::vector<std::shared_ptr<Texture>> own;
    surface->textures(own);
    ASSERT_EQ(own.size(), 1u);
    const std::shared_ptr<Texture> shown = own[0];
    SurfacePtr screen(SDL_CreateRGBSurfaceWithFormat(0, 400, 300, 32, SDL_PIXELFORMAT_RGBA32));
    RendererPtr renderer(SDL_CreateSoftwareRenderer(screen.get()));
    ASSERT_TRUE(renderer) << SDL_GetError();
    // The GPU copy, copied unblended onto the screen.
    auto gpuCopy = [&] {
        SDL_Texture* copy = shown->textureFor(renderer.get());
        SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer.get(), copy, nullptr, nullptr);
        SDL_RenderFlush(renderer.get());
        return sum({static_cast<const uint8_t*>(screen->pixels), size_t(screen->pitch) * screen->h});
    };
    auto pixelsNow = [&] {  // as they stand, without blending in what waits
        SDL_Surface* s = shown->surface();
        return sum({static_cast<const uint8_t*>(s->pixels), size_t(s->pitch) * s->h});
    };
    EXPECT_EQ(gpuCopy(), pixelsNow());
    for (const Stroke& s : kStrokes) paint(*surface, s, picture);
    int frames = 0;
    for (; surface->isComposing(); ++frames) {
        surface->update(1.0 / 60);
        EXPECT_EQ(gpuCopy(), pixelsNow()) << "after frame " << frames;
    }
    EXPECT_GT(frames, 2);
    EXPECT_EQ(pixelsNow(), std::end(kStrokes)[-1].sum);
    surface->clear();
    EXPECT_EQ(gpuCopy(), pixelsNow()) << "cleared";
}

// A stroke taken while others wait is read from the sprite as it stood then, not as it is later.
TEST(RenderSurface, AStrokeKeepsTheSpriteAsItWasWhenDrawn) {
    auto picture = pattern();
    auto surface = RenderTexture::create(400, 300);
    for (const Stroke& s : kStrokes) {
        auto sprite = spriteFor(s, picture);
        surface->drawSprite(*sprite, s.blend);
        sprite->setVisible(false), sprite->setPosition(0, 0), sprite->setOpacity(0), sprite->setScale(3);
    }
    EXPECT_TRUE(surface->isComposing());
    EXPECT_EQ(sum(surface->pixels()), std::end(kStrokes)[-1].sum);
}

// Clearing drops the strokes still waiting, as it would wipe what they had drawn.
TEST(RenderSurface, ClearingDropsWaitingStrokes) {
    auto picture = pattern();
    auto surface = RenderTexture::create(400, 300);
    paint(*surface, kStrokes[0], picture);
    surface->clear();
    EXPECT_FALSE(surface->isComposing());
    EXPECT_EQ(surface->opaquePixels(), 0u);
    paint(*surface, kStrokes[0], picture);
    EXPECT_EQ(sum(surface->pixels()), kStrokes[0].sum);
}

// The picture on screen follows the surface: drawn again after a bite, it shows the bite.
TEST(RenderSurface, TheScreenShowsEachStrokeAtTheNextDrawing) {
    auto solid = [](int side, uint8_t r) {
        std::vector<uint8_t> px(size_t(side) * side * 4, 0);
        for (size_t i = 0; i < px.size(); i += 4) px[i] = r, px[i + 3] = 255;
        return Sprite::createWithTexture(Texture::fromPixels("solid", side, side, px.data()));
    };
    auto surface = RenderTexture::create(8, 8);
    surface->setPosition(4, 4);
    OffscreenFrame frame(8, 8);
    ASSERT_TRUE(frame.ok());
    auto redAt = [&](int x, int row) {
        RenderContext ctx(frame.renderer(), 8, 8, {8, 8});
        ctx.clear();
        surface->visit(ctx, Affine{}, 1.f);
        return static_cast<const uint8_t*>(frame.surface()->pixels)[row * frame.surface()->pitch + x * 4];
    };
    auto pizza = solid(8, 200);
    pizza->setPosition(4, 4);
    surface->drawSprite(*pizza);
    EXPECT_EQ(redAt(2, 4), 200);
    auto brush = solid(2, 255);
    brush->setPosition(3, 3);  // design pixels x 2..3, y 2..3: rows 4..5 from the top
    surface->drawSprite(*brush, kBite);
    EXPECT_EQ(redAt(2, 4), 0);
    EXPECT_EQ(redAt(4, 4), 200);
}

}  // namespace

namespace {

// A double-size picture gives a stroke the pixels its normal one gives: here the double one is
// the normal one with each pixel doubled both ways, so nearest sampling must land on the same.
TEST(RenderSurface, ADoubleSizePictureStrokesAsItsNormalOne) {
    const std::string dir = testing::TempDir();
    auto normal = pattern();
    SDL_Surface* one = normal->surface();
    SurfacePtr two(SDL_CreateRGBSurfaceWithFormat(0, one->w * 2, one->h * 2, 32, SDL_PIXELFORMAT_RGBA32));
    for (int y = 0; y < two->h; ++y)
        for (int x = 0; x < two->w; ++x)
            std::memcpy(static_cast<uint8_t*>(two->pixels) + y * two->pitch + x * 4,
                        static_cast<const uint8_t*>(one->pixels) + (y / 2) * one->pitch + (x / 2) * 4, 4);
    const std::string onePath = dir + "/pizza-stroke-1x.png", twoPath = dir + "/pizza-stroke-2x.png";
    ASSERT_EQ(IMG_SavePNG(one, onePath.c_str()), 0) << SDL_GetError();
    ASSERT_EQ(IMG_SavePNG(two.get(), twoPath.c_str()), 0) << SDL_GetError();
    auto fromFile = std::make_shared<Texture>("one", onePath, one->w, one->h);
    auto doubled = std::make_shared<Texture>("two", twoPath, one->w, one->h, 2);
    ASSERT_EQ(doubled->surface()->w, one->w * 2);
    for (const Stroke& s : kStrokes) {
        auto a = RenderTexture::create(400, 300), b = RenderTexture::create(400, 300);
        paint(*a, s, fromFile);
        paint(*b, s, doubled);
        auto pa = a->pixels(), pb = b->pixels();
        size_t differing = 0;
        for (size_t i = 0; i < pa.size(); i += 4) differing += std::memcmp(&pa[i], &pb[i], 4) != 0;
        EXPECT_LE(differing, pa.size() / 4 / 1000) << s.what;
    }
    std::remove((onePath + ".bmp").c_str());
    std::remove((twoPath + ".bmp").c_str());
}

}  // namespace

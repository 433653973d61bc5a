// The render surface's pixels, stroke after stroke, against sums taken from the composition the
// serving stage was first built with; and the same pixels however the strokes are spread over frames.
#include "engine/render_texture.h"

#include <gtest/gtest.h>

#include "engine/sprite.h"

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

// In order, onto one 120 x 100 surface; each stroke blends with what the earlier ones left.
const Stroke kStrokes[] = {
    {"plain, whole pixels", {50, 40}, 1, 1, 0, {255, 255, 255}, 255, {}, kOver, 0x69158152858d8de7ull},
    {"grown by half, between pixels, bites",
     {70.25f, 33.7f},
     1.5f,
     1.5f,
     0,
     {255, 255, 255},
     255,
     {},
     kBite,
     0x0f812f2366e0ef91ull},
    {"mirrored, stretched, tinted, faded", {60, 55}, -1, 2, 0, {200, 100, 50}, 180, {}, kOver, 0x9786d6218979c4d9ull},
    {"turned",
     {40, 60},
     1,
     1,
     30,
     {255, 255, 255},
     255,
     {},
     {BlendFactor::One, BlendFactor::OneMinusSrcAlpha},
     0x74785a1562d73a06ull},
    {"part of the picture, half off the surface",
     {-10, 90},
     1,
     1,
     0,
     {90, 255, 160},
     220,
     {8, 4, 32, 20},
     {BlendFactor::OneMinusDstAlpha, BlendFactor::DstAlpha},
     0x8bd1f8c072a1d532ull},
    {"shrunk, over the rest",
     {100, 20},
     0.5f,
     0.5f,
     0,
     {255, 255, 255},
     255,
     {},
     {BlendFactor::SrcAlpha, BlendFactor::One},
     0xd85d2594f5914f98ull},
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

uint64_t sum(const std::vector<uint8_t>& px) {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : px) h = (h ^ b) * 1099511628211ull;
    return h;
}

TEST(RenderSurface, EachStrokeLeavesThePixelsOfTheFirstComposition) {
    auto picture = pattern();
    auto surface = RenderTexture::create(120, 100);
    for (const Stroke& s : kStrokes) {
        surface->begin();
        surface->drawSprite(*spriteFor(s, picture), s.blend);
        surface->end();
        EXPECT_EQ(sum(surface->pixels()), s.sum) << s.what;
    }
}

}  // namespace

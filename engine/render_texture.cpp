#include "engine/render_texture.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/renderer.h"

namespace eng {
namespace {

float factor(BlendFactor f, float srcA, float dstA) {
    switch (f) {
        case BlendFactor::Zero: return 0;
        case BlendFactor::One: return 1;
        case BlendFactor::SrcAlpha: return srcA;
        case BlendFactor::OneMinusSrcAlpha: return 1 - srcA;
        case BlendFactor::DstAlpha: return dstA;
        case BlendFactor::OneMinusDstAlpha: return 1 - dstA;
    }
    return 0;
}

// A channel 0..1 to a byte, rounding half up as std::lround does for values that are not
// negative; in double the sum is exact, so the result is the same, without a library call per
// channel and pixel.
uint8_t toByte(float v) {
    return uint8_t(double(std::clamp(v, 0.f, 1.f) * 255) + 0.5);
}

}  // namespace

std::unique_ptr<RenderTexture> RenderTexture::create(int width, int height) {
    auto rt = std::make_unique<RenderTexture>();
    rt->w_ = std::max(1, width);
    rt->h_ = std::max(1, height);
    rt->pixels_.assign(size_t(rt->w_) * rt->h_ * 4, 0);
    rt->setContentSize({float(rt->w_), float(rt->h_)});
    return rt;
}

void RenderTexture::begin() {
    drawing_ = true;
}
void RenderTexture::end() {
    drawing_ = false;
    dirty_ = true;
}

void RenderTexture::clear() {
    std::fill(pixels_.begin(), pixels_.end(), 0);
    dirty_ = true;
}

void RenderTexture::drawSprite(const Sprite& sprite, BlendFunc blend) {
    const auto& tex = sprite.texture();
    if (!tex || !tex->surface() || !sprite.isVisible()) return;
    SDL_Surface* s = tex->surface();
    Size cs = sprite.contentSize();
    if (cs.width <= 0 || cs.height <= 0) return;
    // Sprite-local (bottom-left origin) to this surface's space; the surface's row 0 is its top.
    const Affine& toSurface = sprite.nodeToParentTransform();
    Affine back = toSurface.inverse();
    Rect box = toSurface.applyToRect({0, 0, cs.width, cs.height});
    int x0 = std::max(0, int(std::floor(box.minX()))), x1 = std::min(w_, int(std::ceil(box.maxX())));
    int y0 = std::max(0, int(std::floor(box.minY()))), y1 = std::min(h_, int(std::ceil(box.maxY())));
    const Rect& src = sprite.textureRect();
    float tint[3] = {sprite.color().r / 255.f, sprite.color().g / 255.f, sprite.color().b / 255.f};
    float opacity = sprite.opacity() / 255.f;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // Sample at the pixel's centre (nearest picture pixel).
            Vec2 local = back.apply({x + 0.5f, y + 0.5f});
            if (local.x < 0 || local.y < 0 || local.x >= cs.width || local.y >= cs.height) continue;
            int tx = int(src.minX() + local.x / cs.width * src.size.width);
            int ty = int(src.minY() + (1 - local.y / cs.height) * src.size.height);
            tx = std::clamp(tx, 0, s->w - 1), ty = std::clamp(ty, 0, s->h - 1);
            const uint8_t* sp = static_cast<const uint8_t*>(s->pixels) + ty * s->pitch + tx * 4;
            float sa = sp[3] / 255.f * opacity;
            // Surface rows run top-down: design y grows upward.
            uint8_t* dp = &pixels_[(size_t(h_ - 1 - y) * w_ + x) * 4];
            float da = dp[3] / 255.f;
            float fs = factor(blend.src, sa, da), fd = factor(blend.dst, sa, da);
            for (int c = 0; c < 3; ++c) {
                float v = sp[c] / 255.f * tint[c] * fs + dp[c] / 255.f * fd;
                dp[c] = toByte(v);
            }
            float a = sa * fs + da * fd;
            dp[3] = toByte(a);
        }
    }
    dirty_ = true;
}

size_t RenderTexture::opaquePixels() const {
    size_t n = 0;
    for (size_t i = 3; i < pixels_.size(); i += 4) n += pixels_[i] > 0;
    return n;
}

void RenderTexture::draw(RenderContext& ctx, const Affine& world, float opacity) {
    if (dirty_ || !texture_) {
        if (!texture_)
            texture_ = Texture::fromPixels("render_texture", w_, h_, pixels_.data());
        else {
            SDL_Surface* s = texture_->surface();
            for (int y = 0; y < h_; ++y)
                std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, &pixels_[size_t(y) * w_ * 4],
                            size_t(w_) * 4);
            texture_->markDirty();
        }
        dirty_ = false;
    }
    ctx.drawTexture(*texture_, {0, 0, float(w_), float(h_)}, world, {0, 0, float(w_), float(h_)}, color(), opacity);
}

void RenderTexture::dumpFields(nlohmann::json& out) const {
    out["opaque_pixels"] = opaquePixels();
}

}  // namespace eng

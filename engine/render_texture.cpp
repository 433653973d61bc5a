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

// About a millisecond of blending: the largest stroke the game makes (a picture filling a good part
// of the screen) is spread over a few frames.
constexpr long kPixelsPerFrame = 40000;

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
    strokes_.clear();
    std::fill(pixels_.begin(), pixels_.end(), 0);
    dirty_ = true;
}

void RenderTexture::drawSprite(const Sprite& sprite, BlendFunc blend) {
    const auto& tex = sprite.texture();
    if (!tex || !sprite.isVisible()) return;
    Size cs = sprite.contentSize();
    if (cs.width <= 0 || cs.height <= 0) return;
    // Sprite-local (bottom-left origin) to this surface's space; the surface's row 0 is its top.
    const Affine& toSurface = sprite.nodeToParentTransform();
    Rect box = toSurface.applyToRect({0, 0, cs.width, cs.height});
    Stroke s{tex,
             toSurface.inverse(),
             cs,
             sprite.textureRect(),
             {sprite.color().r / 255.f, sprite.color().g / 255.f, sprite.color().b / 255.f},
             sprite.opacity() / 255.f,
             blend,
             std::max(0, int(std::floor(box.minX()))),
             std::min(w_, int(std::ceil(box.maxX()))),
             std::max(0, int(std::floor(box.minY()))),
             std::min(h_, int(std::ceil(box.maxY()))),
             0};
    s.row = s.y0;
    if (s.x0 >= s.x1 || s.y0 >= s.y1) return;
    tex->decodeInBackground();
    strokes_.push_back(std::move(s));
}

void RenderTexture::composeRow(const Stroke& s, const SDL_Surface& picture, int y) const {
    // Surface rows run top-down: design y grows upward.
    uint8_t* row = &pixels_[size_t(h_ - 1 - y) * w_ * 4];
    for (int x = s.x0; x < s.x1; ++x) {
        // Sample at the pixel's centre (nearest picture pixel).
        Vec2 local = s.back.apply({x + 0.5f, y + 0.5f});
        if (local.x < 0 || local.y < 0 || local.x >= s.size.width || local.y >= s.size.height) continue;
        int tx = int(s.src.minX() + local.x / s.size.width * s.src.size.width);
        int ty = int(s.src.minY() + (1 - local.y / s.size.height) * s.src.size.height);
        tx = std::clamp(tx, 0, picture.w - 1), ty = std::clamp(ty, 0, picture.h - 1);
        const uint8_t* sp = static_cast<const uint8_t*>(picture.pixels) + ty * picture.pitch + tx * 4;
        float sa = sp[3] / 255.f * s.opacity;
        uint8_t* dp = row + x * 4;
        float da = dp[3] / 255.f;
        float fs = factor(s.blend.src, sa, da), fd = factor(s.blend.dst, sa, da);
        for (int c = 0; c < 3; ++c) {
            float v = sp[c] / 255.f * s.tint[c] * fs + dp[c] / 255.f * fd;
            dp[c] = toByte(v);
        }
        float a = sa * fs + da * fd;
        dp[3] = toByte(a);
    }
}

void RenderTexture::compose(long budget) const {
    bool all = budget < 0;
    while (!strokes_.empty()) {
        Stroke& s = strokes_.front();
        // A share per frame never waits for a picture's decoding; one that is not under way is done here.
        if (!all && s.picture->isDecodingInBackground() && !s.picture->isReady()) return;
        SDL_Surface* picture = s.picture->surface();
        while (picture && s.row < s.y1) {
            if (!all && budget <= 0) return;
            composeRow(s, *picture, s.row++);
            budget -= s.x1 - s.x0;
            dirty_ = true;
        }
        strokes_.pop_front();
    }
}

const std::vector<uint8_t>& RenderTexture::pixels() const {
    compose(-1);
    return pixels_;
}

size_t RenderTexture::opaquePixels() const {
    size_t n = 0;
    for (size_t i = 3; i < pixels().size(); i += 4) n += pixels_[i] > 0;
    return n;
}

void RenderTexture::update(double) {
    compose(kPixelsPerFrame);
}

void RenderTexture::draw(RenderContext& ctx, const Affine& world, float opacity) {
    compose(-1);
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

void RenderTexture::textures(std::vector<std::shared_ptr<Texture>>& out) const {
    for (const Stroke& s : strokes_) out.push_back(s.picture);
}

void RenderTexture::dumpFields(nlohmann::json& out) const {
    out["opaque_pixels"] = opaquePixels();
}

}  // namespace eng

#include "engine/scene/render_texture.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <nlohmann/json.hpp>

#include "engine/render/renderer.h"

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

// A byte over 255 as a float, the quotient the division gives, looked up instead of divided.
constexpr struct Unit {
    float values[256];
    constexpr Unit() : values() {
        for (int i = 0; i < 256; ++i) values[i] = float(i) / 255.f;
    }
} kUnit;

// About a millisecond of blending: the largest stroke the game makes (a picture filling a good part
// of the screen) is spread over a few frames.
constexpr long kPixelsPerFrame = 40000;

}  // namespace

std::unique_ptr<RenderTexture> RenderTexture::create(int width, int height) {
    auto rt = std::make_unique<RenderTexture>();
    rt->w_ = std::max(1, width);
    rt->h_ = std::max(1, height);
    rt->pixels_.reset(static_cast<uint8_t*>(std::calloc(size_t(rt->w_) * rt->h_, 4)));
    if (!rt->pixels_) throw std::bad_alloc();
    rt->texture_ = std::make_shared<Texture>(
        "render_texture", SurfacePtr(SDL_CreateRGBSurfaceWithFormatFrom(rt->pixels_.get(), rt->w_, rt->h_, 32,
                                                                        rt->w_ * 4, SDL_PIXELFORMAT_RGBA32)));
    rt->texture_->setOpaqueBounds({});
    rt->setContentSize({float(rt->w_), float(rt->h_)});
    return rt;
}

void RenderTexture::begin() {
    drawing_ = true;
}
void RenderTexture::end() {
    drawing_ = false;
}

void RenderTexture::clear() {
    strokes_.clear();
    std::memset(pixels_.get(), 0, size_t(w_) * h_ * 4);
    texture_->setOpaqueBounds({});
    texture_->markDirty();
}

void RenderTexture::drawSprite(const Sprite& sprite, BlendFunc blend) {
    const auto& tex = sprite.texture();
    if (!tex || !sprite.isVisible()) return;
    Size cs = sprite.contentSize();
    if (cs.width <= 0 || cs.height <= 0) return;
    // Sprite-local (bottom-left origin) to this surface's space; the surface's row 0 is its top.
    const Affine& toSurface = sprite.nodeToParentTransform();
    Rect box = toSurface.applyToRect({0, 0, cs.width, cs.height});
    int x0 = std::max(0, int(std::floor(box.minX()))), x1 = std::min(w_, int(std::ceil(box.maxX())));
    int y0 = std::max(0, int(std::floor(box.minY()))), y1 = std::min(h_, int(std::ceil(box.maxY())));
    if (x0 >= x1 || y0 >= y1) return;
    // Strokes sample the picture's own pixels: a double-size picture's part is twice as large.
    Rect src = sprite.textureRect();
    const float k = float(tex->pixelScale());
    src = Rect(src.minX() * k, src.minY() * k, src.size.width * k, src.size.height * k);
    Stroke s{tex, toSurface.inverse(), cs, src, {}, sprite.opacity() / 255.f, blend, x0, x1, y0, y1, y0, {}};
    Color3B tint = sprite.color();
    s.tint[0] = tint.r / 255.f, s.tint[1] = tint.g / 255.f, s.tint[2] = tint.b / 255.f;
    tex->decodeInBackground();
    // Rows of the picture run top-down, the strokes' rows bottom-up.
    PixelRect touched = texture_->opaqueBounds(), stroke{x0, h_ - y1, x1 - x0, y1 - y0};
    if (touched.w <= 0 || touched.h <= 0) {
        touched = stroke;
    } else {
        int l = std::min(touched.x, stroke.x), t = std::min(touched.y, stroke.y);
        int r = std::max(touched.x + touched.w, stroke.x + stroke.w),
            b = std::max(touched.y + touched.h, stroke.y + stroke.h);
        touched = {l, t, r - l, b - t};
    }
    texture_->setOpaqueBounds(touched);
    strokes_.push_back(std::move(s));
}

void RenderTexture::composeRow(const Stroke& s, const SDL_Surface& picture, int y) const {
    // Surface rows run top-down: design y grows upward.
    uint8_t* row = pixels_.get() + size_t(h_ - 1 - y) * w_ * 4;
    const auto* pic = static_cast<const uint8_t*>(picture.pixels);
    if (!s.columns.empty()) {
        // The same sample as below, worked out once for the row and once for each column.
        float ly = s.back.apply({s.x0 + 0.5f, y + 0.5f}).y;
        if (ly < 0 || ly >= s.size.height) return;
        int ty = std::clamp(int(s.src.minY() + (1 - ly / s.size.height) * s.src.size.height), 0, picture.h - 1);
        const uint8_t* line = pic + ty * picture.pitch;
        for (int x = s.x0; x < s.x1; ++x)
            if (int tx = s.columns[size_t(x - s.x0)]; tx >= 0) blend(s, line + tx * 4, row + x * 4);
        return;
    }
    for (int x = s.x0; x < s.x1; ++x) {
        // Sample at the pixel's centre (nearest picture pixel).
        Vec2 local = s.back.apply({x + 0.5f, y + 0.5f});
        if (local.x < 0 || local.y < 0 || local.x >= s.size.width || local.y >= s.size.height) continue;
        int tx = int(s.src.minX() + local.x / s.size.width * s.src.size.width);
        int ty = int(s.src.minY() + (1 - local.y / s.size.height) * s.src.size.height);
        tx = std::clamp(tx, 0, picture.w - 1), ty = std::clamp(ty, 0, picture.h - 1);
        blend(s, pic + ty * picture.pitch + tx * 4, row + x * 4);
    }
}

void RenderTexture::blend(const Stroke& s, const uint8_t* sp, uint8_t* dp) {
    const auto& unit = kUnit.values;
    float sa = unit[sp[3]] * s.opacity;
    float da = unit[dp[3]];
    float fs = factor(s.blend.src, sa, da), fd = factor(s.blend.dst, sa, da);
    for (int c = 0; c < 3; ++c) {
        float v = unit[sp[c]] * s.tint[c] * fs + unit[dp[c]] * fd;
        dp[c] = toByte(v);
    }
    float a = sa * fs + da * fd;
    dp[3] = toByte(a);
}

void RenderTexture::findColumns(Stroke& s, const SDL_Surface& picture) {
    // Unturned (and not skewed): a pixel's sample across depends on its column alone, as the
    // zero terms of the transform add nothing whatever the row.
    if (s.back.b != 0 || s.back.c != 0) return;
    s.columns.resize(size_t(s.x1 - s.x0));
    for (int x = s.x0; x < s.x1; ++x) {
        float lx = s.back.apply({x + 0.5f, s.y0 + 0.5f}).x;
        int tx = int(s.src.minX() + lx / s.size.width * s.src.size.width);
        s.columns[size_t(x - s.x0)] = lx < 0 || lx >= s.size.width ? -1 : std::clamp(tx, 0, picture.w - 1);
    }
}

void RenderTexture::compose(long budget) const {
    bool all = budget < 0;
    while (!strokes_.empty()) {
        Stroke& s = strokes_.front();
        // A share per frame never waits for a picture's decoding; one that is not under way is done here.
        if (!all && s.picture->isDecodingInBackground() && !s.picture->isReady()) return;
        SDL_Surface* picture = s.picture->surface();
        if (picture && s.row == s.y0) findColumns(s, *picture);
        while (picture && s.row < s.y1) {
            if (!all && budget <= 0) return;
            composeRow(s, *picture, s.row);
            texture_->markDirtyRows(h_ - 1 - s.row++, 1);  // surface rows run top-down
            budget -= s.x1 - s.x0;
        }
        strokes_.pop_front();
    }
}

std::span<const uint8_t> RenderTexture::pixels() const {
    compose(-1);
    return {pixels_.get(), size_t(w_) * h_ * 4};
}

size_t RenderTexture::opaquePixels() const {
    size_t n = 0;
    auto px = pixels();
    for (size_t i = 3; i < px.size(); i += 4) n += px[i] > 0;
    return n;
}

void RenderTexture::update(double) {
    compose(kPixelsPerFrame);
}

void RenderTexture::draw(RenderContext& ctx, const Affine& world, float opacity) {
    if (ctx.isAhead() && !strokes_.empty()) {
        ctx.stopHere();
        return;
    }
    compose(-1);
    ctx.drawTexture(*texture_, {0, 0, float(w_), float(h_)}, world, {0, 0, float(w_), float(h_)}, color(), opacity);
}

void RenderTexture::textures(std::vector<std::shared_ptr<Texture>>& out) const {
    for (const Stroke& s : strokes_) out.push_back(s.picture);
    if (strokes_.empty()) out.push_back(texture_);
}

void RenderTexture::dumpFields(nlohmann::json& out) const {
    out["opaque_pixels"] = opaquePixels();
}

}  // namespace eng

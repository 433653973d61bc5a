// An off-screen RGBA surface, transparent at start. Pictures are composited into it on the CPU
// with their own blend factors, so the result is the same pixel for pixel with or without a
// window. The serving stage eats its pizza this way: a brush drawn with factors (zero, one minus
// source alpha) clears the surface where the brush is opaque.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/sprite.h"

namespace eng {

enum class BlendFactor { Zero, One, SrcAlpha, OneMinusSrcAlpha, DstAlpha, OneMinusDstAlpha };

struct BlendFunc {
    BlendFactor src = BlendFactor::SrcAlpha;
    BlendFactor dst = BlendFactor::OneMinusSrcAlpha;
};

class RenderTexture : public Node {
public:
    // Width and height in design points (one pixel each).
    static std::unique_ptr<RenderTexture> create(int width, int height);

    void begin();
    // Composites the sprite (its picture, position, scale, rotation, opacity and tint, in this
    // surface's space) with the given factors.
    void drawSprite(const Sprite& sprite, BlendFunc blend = {});
    void end();

    int width() const { return w_; }
    int height() const { return h_; }
    // Straight RGBA, row 0 at the top.
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    size_t opaquePixels() const;
    void clear();

    void draw(RenderContext& ctx, const Affine& world, float opacity) override;
    const char* kind() const override { return "render_texture"; }
    void dumpFields(nlohmann::json& out) const override;

private:
    int w_ = 0, h_ = 0;
    std::vector<uint8_t> pixels_;
    std::shared_ptr<Texture> texture_;
    bool drawing_ = false;
    bool dirty_ = true;
};

}  // namespace eng

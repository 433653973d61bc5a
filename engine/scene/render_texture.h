// An off-screen RGBA surface, transparent at start. Pictures are composited into it on the CPU
// with their own blend factors, so the result is the same pixel for pixel with or without a
// window. A brush drawn with factors (zero, one minus source alpha) clears the surface where the
// brush is opaque. Compositing a large picture takes milliseconds, so a stroke is blended in a
// share per frame once its picture is decoded, and whatever is left when the pixels are wanted.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <span>
#include <vector>

#include "engine/scene/sprite.h"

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
    // surface's space, as they are now) with the given factors, after the strokes before it.
    void drawSprite(const Sprite& sprite, BlendFunc blend = {});
    void end();

    int width() const { return w_; }
    int height() const { return h_; }
    // Straight RGBA, row 0 at the top, with every stroke so far blended in.
    std::span<const uint8_t> pixels() const;
    size_t opaquePixels() const;
    void clear();
    // True while strokes wait to be blended in (tests).
    bool isComposing() const { return !strokes_.empty(); }

    // Blends in a share of the waiting strokes, once their pictures are decoded.
    void update(double dt) override;
    void draw(RenderContext& ctx, const Affine& world, float opacity) override;
    // The pictures of the strokes still waiting, so they are decoded ahead; once none waits, its
    // own, so it can be uploaded ahead.
    void textures(std::vector<std::shared_ptr<Texture>>& out) const override;
    const char* kind() const override { return "render_texture"; }
    void dumpFields(nlohmann::json& out) const override;

private:
    struct Stroke {
        std::shared_ptr<Texture> picture;
        Affine back;  // this surface's space to the sprite's own
        Size size;    // the sprite's content size
        Rect src;     // the part of the picture it shows
        float tint[3], opacity;
        BlendFunc blend;
        int x0, x1, y0, y1;        // the surface pixels it may cover, rows from the bottom
        int row;                   // the next row to blend
        std::vector<int> columns;  // unturned: the picture column each surface column samples, or -1
    };
    // Blends in the waiting strokes, in order, about `budget` pixels of them (all when negative).
    void compose(long budget) const;
    void composeRow(const Stroke& s, const SDL_Surface& picture, int y) const;
    static void blend(const Stroke& s, const uint8_t* src, uint8_t* dst);
    static void findColumns(Stroke& s, const SDL_Surface& picture);

    struct FreeBytes {
        void operator()(uint8_t* p) const { std::free(p); }
    };

    int w_ = 0, h_ = 0;
    // Blending in waiting strokes changes no result, only when the work is done: pixels() may do it.
    // Zeroed by calloc, so a fresh surface's pages are not touched until they are drawn on.
    mutable std::unique_ptr<uint8_t[], FreeBytes> pixels_;
    mutable std::deque<Stroke> strokes_;
    // Shows pixels_ as they are (never handed out, so it goes before them).
    std::shared_ptr<Texture> texture_;
    bool drawing_ = false;
};

}  // namespace eng

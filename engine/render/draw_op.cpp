/*
 * Compares recorded draws, replays them through SDL and works out how many pixels they blend.
 * Comparison goes by value, so lists recorded in different frames can be matched without following
 * their texture pointers. Trimming maps a texture's opaque bounds to the frame pixels that sample
 * them and stores that rectangle in the draw; replay then uses it as a clip, while cost and
 * comparison see the narrower bounds. Replay sets state on the renderer and on textures that other
 * draws may share, so the clip and the additive blend mode are put back afterwards.
 */
#include "engine/render/draw_op.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/assets/texture.h"

namespace eng {

// The texture pointer is left out because it holds only for the frame that recorded it; serial and
// version take its place. Vertex counts must match before memcmp runs, or it could read past the
// shorter list. Comparing bytes is stricter than comparing floats: 0.0 and -0.0 differ, which
// costs a redraw at worst.
bool DrawOp::sameAs(const DrawOp& o) const {
    auto sameRect = [](const SDL_Rect& a, const SDL_Rect& b) {
        return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
    };
    return kind == o.kind && textureSerial == o.textureSerial && textureVersion == o.textureVersion &&
           sameRect(src, o.src) && dst.x == o.dst.x && dst.y == o.dst.y && dst.w == o.dst.w && dst.h == o.dst.h &&
           flip == o.flip && color.r == o.color.r && color.g == o.color.g && color.b == o.color.b &&
           color.a == o.color.a && additive == o.additive && quad == o.quad && sameRect(bounds, o.bounds) &&
           sameRect(trim, o.trim) && vertices.size() == o.vertices.size() &&
           (vertices.empty() ||
            std::memcmp(vertices.data(), o.vertices.data(), vertices.size() * sizeof(SDL_Vertex)) == 0);
}

void drawNow(SDL_Renderer* renderer, const DrawOp& op) {
    switch (op.kind) {
        case DrawOp::Kind::Clear:
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
            break;
        case DrawOp::Kind::Fill:
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, op.color.a);
            SDL_RenderFillRect(renderer, nullptr);
            break;
        case DrawOp::Kind::Picture: {
            SDL_Texture* gpu = op.texture ? op.texture->textureFor(renderer) : nullptr;
            if (!gpu) return;
            SDL_SetTextureColorMod(gpu, op.color.r, op.color.g, op.color.b);
            SDL_SetTextureAlphaMod(gpu, op.color.a);
            // An empty trim means the draw was not narrowed, so it goes out under the clipping
            // already set.
            if (op.trim.w <= 0 || op.trim.h <= 0) {
                SDL_RenderCopyExF(renderer, gpu, &op.src, &op.dst, 0, nullptr, SDL_RendererFlip(op.flip));
                break;
            }
            // Within whatever clipping is on already.
            SDL_Rect before, clip = op.trim;
            // SDL reports an empty rectangle when clipping is off, so the flag is kept as well: it
            // decides whether the old rectangle or null, which turns clipping off, is set again
            // afterwards.
            bool clipped = SDL_RenderIsClipEnabled(renderer);
            SDL_RenderGetClipRect(renderer, &before);
            if (clipped && !SDL_IntersectRect(&before, &op.trim, &clip)) break;
            SDL_RenderSetClipRect(renderer, &clip);
            SDL_RenderCopyExF(renderer, gpu, &op.src, &op.dst, 0, nullptr, SDL_RendererFlip(op.flip));
            SDL_RenderSetClipRect(renderer, clipped ? &before : nullptr);
            break;
        }
        case DrawOp::Kind::Geometry: {
            SDL_Texture* gpu = op.texture ? op.texture->textureFor(renderer) : nullptr;
            if (op.quad) {
                if (!gpu) return;
                // The corners go round the quad, so both triangles share the diagonal from 0 to 2.
                // The call reads four vertices whatever the list's size, so a quad must have them.
                static const int indices[6] = {0, 1, 2, 0, 2, 3};
                SDL_RenderGeometry(renderer, gpu, op.vertices.data(), 4, indices, 6);
                break;
            }
            // Without a texture the triangles are still drawn, in their vertex colours alone.
            if (gpu) SDL_SetTextureBlendMode(gpu, op.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
            SDL_RenderGeometry(renderer, gpu, op.vertices.data(), int(op.vertices.size()), nullptr, 0);
            // The blend mode stays with the texture, and the picture case does not set one: left
            // additive, the next picture using this texture would be added to the frame too.
            if (gpu && op.additive) SDL_SetTextureBlendMode(gpu, SDL_BLENDMODE_BLEND);
            break;
        }
    }
}

namespace {
double triangleArea(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
    return std::fabs(double(b.position.x - a.position.x) * double(c.position.y - a.position.y) -
                     double(c.position.x - a.position.x) * double(b.position.y - a.position.y)) /
           2;
}
}  // namespace

// Triangle areas are not clipped, so the box left inside the clip caps them: triangles of 100
// pixels with a 6 x 10 box left count as 60. A 10 x 10 quad turned by 45 degrees counts about 100,
// though its bounds cover about 200.
double blendedArea(const DrawOp& op, const SDL_Rect& clip) {
    if (op.kind == DrawOp::Kind::Clear) return 0;
    SDL_Rect in;
    if (!SDL_IntersectRect(&op.bounds, &clip, &in)) return 0;
    double box = double(in.w) * double(in.h);
    if (op.kind != DrawOp::Kind::Geometry) return box;
    const auto& v = op.vertices;
    double area = 0;
    if (op.quad && v.size() == 4)
        area = triangleArea(v[0], v[1], v[2]) + triangleArea(v[0], v[2], v[3]);
    else
        for (size_t i = 0; i + 2 < v.size(); i += 3) area += triangleArea(v[i], v[i + 1], v[i + 2]);
    return std::min(area, box);
}

// Overlapping draws count once each, since each blends its pixels anew.
double blendedArea(const std::vector<DrawOp>& ops, const SDL_Rect& clip, size_t from, size_t to) {
    double area = 0;
    for (size_t i = from; i < std::min(to, ops.size()); ++i) area += blendedArea(ops[i], clip);
    return area;
}

bool sameDraws(const std::vector<DrawOp>& a, const std::vector<DrawOp>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!a[i].sameAs(b[i])) return false;
    return true;
}

bool isSoftwareRenderer(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    return renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

namespace {

// The part of `src` (whole picture pixels) that is not clear, a pixel wider each way; false when
// all of it is clear.
bool opaquePart(Texture& texture, const SDL_Rect& src, SDL_Rect& part) {
    PixelRect o = texture.opaqueBounds();
    if (o.w <= 0 || o.h <= 0) return false;
    // An opaque 4 x 4 part at (10, 10) grows to 6 x 6 at (9, 9); the intersection then drops
    // whatever of that margin lies outside the source rectangle.
    SDL_Rect grown{o.x - 1, o.y - 1, o.w + 2, o.h + 2};
    return SDL_IntersectRect(&grown, &src, &part) == SDL_TRUE;
}

// The frame's pixels (origin top-left) that take their sample from `part` of the picture `srcPx`
// when it is stretched over [x0, x1) x [y0, y1), flipped as `flip` says.
SDL_Rect pixelsOf(const SDL_Rect& srcPx, const SDL_Rect& part, int flip, float x0, float y0, float x1, float y1) {
    // Maps source pixels [a, b) to frame pixels, rounding outwards so that partly covered ones
    // stay in. With 10 source pixels over [100, 120), k is 2 and [2, 5) gives [104, 110); flipped,
    // it is measured from the other end and gives [110, 116).
    auto span = [](double from, double a, double b, double k, bool flipped, double size, int& p0, int& p1) {
        double e0 = flipped ? from + (size - b) * k : from + a * k, e1 = flipped ? from + (size - a) * k : from + b * k;
        p0 = int(std::floor(e0)), p1 = int(std::ceil(e1));
    };
    int l, r, t, b;
    // The division needs a source that is not empty, which opaquePart() has ensured by finding an
    // intersection with it.
    span(x0, part.x - srcPx.x, part.x + part.w - srcPx.x, double(x1 - x0) / srcPx.w, flip & SDL_FLIP_HORIZONTAL,
         srcPx.w, l, r);
    span(y0, part.y - srcPx.y, part.y + part.h - srcPx.y, double(y1 - y0) / srcPx.h, flip & SDL_FLIP_VERTICAL, srcPx.h,
         t, b);
    return {l, t, r - l, b - t};
}

}  // namespace

bool samplingOpaque(const DrawOp& op, SDL_Rect& pixels) {
    SDL_Rect part;
    if (!op.texture || !opaquePart(*op.texture, op.src, part)) return false;
    pixels = pixelsOf(op.src, part, op.flip, op.dst.x, op.dst.y, op.dst.x + op.dst.w, op.dst.y + op.dst.h);
    return true;
}

bool trimToOpaque(DrawOp& op) {
    // The whole draw's quad, its pixels clipped to those that sample the part: clipping only
    // drops pixels, so those it keeps are exactly the whole draw's.
    SDL_Rect drawn, kept = op.bounds;
    // The old bounds are copied first because the intersection is written over them. After false
    // they may already be overwritten, so the caller should drop the draw.
    if (!samplingOpaque(op, drawn) || !SDL_IntersectRect(&drawn, &kept, &op.bounds)) return false;
    op.trim = op.bounds;
    return true;
}

}  // namespace eng

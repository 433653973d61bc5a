#include "engine/renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/frame_painter.h"
#include "engine/live_counts.h"
#include "engine/log.h"
#include "engine/texture.h"

namespace eng {

RenderContext::RenderContext(SDL_Renderer* renderer, int w, int h, Size design)
    : renderer_(renderer),
      w_(w),
      h_(h),
      sx_(w / design.width),
      sy_(h / design.height),
      designHeight_(design.height),
      trim_((!renderer || !FramePainter::canRetain(renderer))) {}

void RenderContext::submit(DrawOp&& op) {
    if (stopped_) return;
    if (op.kind != DrawOp::Kind::Clear) ++drawCalls_;
    bool touches = op.kind == DrawOp::Kind::Clear || (op.bounds.w > 0 && op.bounds.h > 0);
    if (touches) {
        stats_.area += blendedArea(op, {0, 0, w_, h_});
        stats_.pictures += op.kind == DrawOp::Kind::Picture || op.kind == DrawOp::Kind::Geometry;
    }
    if (record_)
        record_->push_back(std::move(op));
    else if (touches && renderer_)
        drawNow(renderer_, op);  // a draw that touches no pixel neither decodes nor uploads its picture
}

void RenderContext::clear() {
    DrawOp op;
    op.kind = DrawOp::Kind::Clear;
    op.bounds = {0, 0, w_, h_};
    submit(std::move(op));
}

void RenderContext::fillBlack(float alpha) {
    alpha = std::clamp(alpha, 0.f, 1.f);
    if (alpha <= 0) return;
    DrawOp op;
    op.kind = DrawOp::Kind::Fill;
    op.color = {0, 0, 0, Uint8(std::lround(alpha * 255))};
    op.bounds = {0, 0, w_, h_};
    submit(std::move(op));
}

namespace {
// A whole number of picture pixels, within float noise.
bool whole(float v, int& out) {
    float r = std::round(v);
    if (std::fabs(v - r) > 1e-3f) return false;
    out = int(r);
    return true;
}

// The pixels that triangles may touch: their box, a pixel wider each way.
SDL_Rect boundsOf(const std::vector<SDL_Vertex>& v, int w, int h) {
    float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    for (const SDL_Vertex& p : v) {
        x0 = std::min(x0, p.position.x), x1 = std::max(x1, p.position.x);
        y0 = std::min(y0, p.position.y), y1 = std::max(y1, p.position.y);
    }
    auto clampTo = [](float f, int hi) { return int(std::clamp(f, -1.f, float(hi) + 1)); };
    int l = std::max(0, clampTo(std::floor(x0), w) - 1), t = std::max(0, clampTo(std::floor(y0), h) - 1);
    int r = std::min(w, clampTo(std::ceil(x1), w) + 1), b = std::min(h, clampTo(std::ceil(y1), h) + 1);
    return {l, t, std::max(0, r - l), std::max(0, b - t)};
}

void identify(DrawOp& op, Texture* texture) {
    op.texture = texture;
    if (texture) op.textureSerial = texture->serial(), op.textureVersion = texture->version();
}

// The part of `src` (whole picture pixels) that is not clear, a pixel wider each way; false when
// all of it is clear.
bool opaquePart(Texture& texture, const SDL_Rect& src, SDL_Rect& part) {
    PixelRect o = texture.opaqueBounds();
    if (o.w <= 0 || o.h <= 0) return false;
    SDL_Rect grown{o.x - 1, o.y - 1, o.w + 2, o.h + 2};
    return SDL_IntersectRect(&grown, &src, &part) == SDL_TRUE;
}

// The frame's pixels (origin top-left) that take their sample from `part` of the picture `srcPx`
// when it is stretched over [x0, x1) x [y0, y1), flipped as `flip` says.
SDL_Rect pixelsOf(const SDL_Rect& srcPx, const SDL_Rect& part, int flip, float x0, float y0, float x1, float y1) {
    auto span = [](double from, double a, double b, double k, bool flipped, double size, int& p0, int& p1) {
        double e0 = flipped ? from + (size - b) * k : from + a * k, e1 = flipped ? from + (size - a) * k : from + b * k;
        p0 = int(std::floor(e0)), p1 = int(std::ceil(e1));
    };
    int l, r, t, b;
    span(x0, part.x - srcPx.x, part.x + part.w - srcPx.x, double(x1 - x0) / srcPx.w, flip & SDL_FLIP_HORIZONTAL,
         srcPx.w, l, r);
    span(y0, part.y - srcPx.y, part.y + part.h - srcPx.y, double(y1 - y0) / srcPx.h, flip & SDL_FLIP_VERTICAL, srcPx.h,
         t, b);
    return {l, t, r - l, b - t};
}

// Whether the draw covers some pixel of a w x h frame.
bool onFrame(const SDL_Rect& r, int w, int h) {
    return r.x < w && r.y < h && r.x + r.w > 0 && r.y + r.h > 0 && r.w > 0 && r.h > 0;
}
}  // namespace

void RenderContext::drawTexture(Texture& texture, const Rect& srcIn, const Affine& world, const Rect& localIn,
                                Color3B tint, float opacity) {
    if (opacity <= 0 || texture.width() == 0 || texture.height() == 0) return;
    Rect src = srcIn, local = localIn;
    Uint8 alpha = Uint8(std::lround(std::clamp(opacity, 0.f, 1.f) * 255));
    DrawOp op;
    identify(op, &texture);
    op.color = {tint.r, tint.g, tint.b, alpha};
    // An unrotated picture is one rectangle copy: two triangles would each be rasterised on their
    // own, and the software renderer's triangles do not meet exactly once the picture is stretched,
    // which shows as a seam along the diagonal and breaks in the texture's steps.
    SDL_Rect srcPx;
    if (world.b == 0 && world.c == 0 && whole(src.minX(), srcPx.x) && whole(src.minY(), srcPx.y) &&
        whole(src.size.width, srcPx.w) && whole(src.size.height, srcPx.h) && srcPx.w > 0 && srcPx.h > 0) {
        Vec2 p0 = toPixels(world.apply({local.minX(), local.minY()}));
        Vec2 p1 = toPixels(world.apply({local.maxX(), local.maxY()}));
        // Edges snap to the nearest pixel boundary: the pixels whose centres the quad covers, as
        // the triangles would fill, and neighbours that share an edge share it exactly.
        float x0 = std::round(std::min(p0.x, p1.x)), x1 = std::round(std::max(p0.x, p1.x));
        float y0 = std::round(std::min(p0.y, p1.y)), y1 = std::round(std::max(p0.y, p1.y));
        if (x1 <= x0 || y1 <= y0) return;
        op.kind = DrawOp::Kind::Picture;
        // Local y runs up and pixel rows run down, so an unflipped picture has p0 below p1.
        op.flip = (p1.x < p0.x ? SDL_FLIP_HORIZONTAL : 0) | (p1.y > p0.y ? SDL_FLIP_VERTICAL : 0);
        op.src = srcPx;
        op.dst = {x0, y0, x1 - x0, y1 - y0};
        // The part on the frame, whatever the picture's size (edges clamped apart, so a huge
        // picture still covers the frame).
        int l = int(std::clamp(x0, 0.f, float(w_))), r = int(std::clamp(x1, 0.f, float(w_)));
        int t = int(std::clamp(y0, 0.f, float(h_))), b = int(std::clamp(y1, 0.f, float(h_)));
        op.bounds = {l, t, r - l, b - t};
        SDL_Rect part;
        if (trim_ && onFrame(op.bounds, w_, h_)) {
            if (!opaquePart(texture, srcPx, part)) return;
            // The whole draw's quad, its pixels clipped to those that sample the part: a GPU's
            // clipping only drops pixels, so those it keeps are exactly the whole draw's.
            SDL_Rect drawn = pixelsOf(srcPx, part, op.flip, x0, y0, x1, y1), kept = op.bounds;
            if (!SDL_IntersectRect(&drawn, &kept, &op.bounds)) return;
            op.trim = op.bounds;
        }
        submit(std::move(op));
        return;
    }
    // Turned pictures are drawn whole: a GPU snaps their corners to its own grid of sub-pixels,
    // and corners moved in to the part that is not clear would snap elsewhere and sample otherwise.
    op.kind = DrawOp::Kind::Geometry;
    op.quad = true;
    op.vertices.resize(4);
    auto place = [&] {
        float tw = float(texture.width()), th = float(texture.height());
        float u0 = src.minX() / tw, u1 = src.maxX() / tw;
        // Local y grows upward, picture rows grow downward: the bottom edge samples the last row.
        float vTop = src.minY() / th, vBottom = src.maxY() / th;
        Vec2 corners[4] = {{local.minX(), local.minY()},
                           {local.maxX(), local.minY()},
                           {local.maxX(), local.maxY()},
                           {local.minX(), local.maxY()}};
        float uv[4][2] = {{u0, vBottom}, {u1, vBottom}, {u1, vTop}, {u0, vTop}};
        for (int i = 0; i < 4; ++i) {
            Vec2 p = toPixels(world.apply(corners[i]));
            op.vertices[i].position = {p.x, p.y};
            op.vertices[i].color = op.color;
            op.vertices[i].tex_coord = {uv[i][0], uv[i][1]};
        }
        op.bounds = boundsOf(op.vertices, w_, h_);
    };
    place();
    submit(std::move(op));
}

void RenderContext::drawTriangles(Texture* texture, const std::vector<SDL_Vertex>& vertices, bool additive) {
    if (vertices.empty()) return;
    DrawOp op;
    op.kind = DrawOp::Kind::Geometry;
    identify(op, texture);
    op.additive = additive;
    op.vertices = vertices;
    op.bounds = boundsOf(op.vertices, w_, h_);
    submit(std::move(op));
}

OffscreenFrame::OffscreenFrame(int w, int h)
    : surface_(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32)), w_(w), h_(h) {
    if (surface_) ++liveCounts().surfaces;
    if (surface_) renderer_.reset(SDL_CreateSoftwareRenderer(surface_.get()));
    if (!renderer_) warning(std::string("cannot make an off-screen frame: ") + SDL_GetError());
}

OffscreenFrame::~OffscreenFrame() {
    TextureCache::instance().releaseGpuTextures();
    if (surface_) --liveCounts().surfaces;
}

bool OffscreenFrame::savePng(const std::string& path, std::string& why) const {
    if (!surface_) {
        why = "no off-screen frame";
        return false;
    }
    // Encoded in memory first: the PNG writer reports success even when the disk fills up under it.
    size_t raw = size_t(surface_->pitch) * size_t(surface_->h);
    std::vector<unsigned char> png(raw + raw / 4 + 65536);
    SDL_RWops* mem = SDL_RWFromMem(png.data(), int(png.size()));
    bool encoded = mem && IMG_SavePNG_RW(surface_.get(), mem, 0) == 0;
    Sint64 size = mem ? SDL_RWtell(mem) : -1;
    if (mem) SDL_RWclose(mem);
    if (!encoded || size <= 0 || size_t(size) >= png.size()) {
        why = std::string("cannot encode the picture: ") + SDL_GetError();
        return false;
    }
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    const unsigned char* p = png.data();
    size_t left = size_t(size);
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        p += n, left -= size_t(n);
    }
    int err = left ? errno : 0;
    if (::close(fd) != 0 && !err) err = errno;
    if (left || err) {
        why = std::strerror(err ? err : EIO);
        return false;
    }
    return true;
}

}  // namespace eng

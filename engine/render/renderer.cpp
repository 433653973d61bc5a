#include "engine/render/renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/assets/file_io.h"
#include "engine/assets/texture.h"
#include "engine/base/live_counts.h"
#include "engine/diag/log.h"

namespace eng {

RenderContext::RenderContext(SDL_Renderer* renderer, int w, int h, Size design)
    : renderer_(renderer),
      w_(w),
      h_(h),
      design_(design),
      view_(fitView(Size(float(w), float(h)), design, Fit::Exact)),
      trim_(!renderer || !isSoftwareRenderer(renderer)) {}

RenderContext::~RenderContext() = default;

void RenderContext::fitTo(Fit fit) {
    view_ = fitView(Size(float(w_), float(h_)), design_, fit);
}

void RenderContext::submit(DrawOp&& op) {
    if (stopped_) return;
    if (op.kind != DrawOp::Kind::Clear) ++drawCalls_;
    bool touches = op.kind == DrawOp::Kind::Clear || (op.bounds.w > 0 && op.bounds.h > 0);
    if (touches) {
        stats_.area += blendedArea(op, {0, 0, w_, h_});
        stats_.pictures += op.drawsPicture();
    }
    if (record_)
        record_->push_back(std::move(op));
    else if (touches && renderer_)
        drawNow(renderer_, op);  // a draw that touches no pixel neither decodes nor uploads its picture
}

void RenderContext::clear() {
    backdropOpen_ = true;
    backdrop_.reset();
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

// Whether the draw covers some pixel of a w x h frame.
bool onFrame(const SDL_Rect& r, int w, int h) {
    return r.x < w && r.y < h && r.x + r.w > 0 && r.y + r.h > 0 && r.w > 0 && r.h > 0;
}
}  // namespace

void RenderContext::drawTexture(Texture& texture, const Rect& src, const Affine& world, const Rect& local, Color3B tint,
                                float opacity) {
    if (opacity <= 0 || texture.width() == 0 || texture.height() == 0) return;
    Uint8 alpha = Uint8(std::lround(std::clamp(opacity, 0.f, 1.f) * 255));
    DrawOp op;
    identify(op, &texture);
    op.color = {tint.r, tint.g, tint.b, alpha};
    // An unrotated picture is one rectangle copy: two triangles would each be rasterised on their
    // own, and the software renderer's triangles do not meet exactly once the picture is stretched,
    // which shows as a seam along the diagonal and breaks in the texture's steps.
    SDL_Rect srcPx;
    const float k = float(texture.pixelScale());  // the picture's pixels to a design point
    if (world.b == 0 && world.c == 0 && whole(src.minX() * k, srcPx.x) && whole(src.minY() * k, srcPx.y) &&
        whole(src.size.width * k, srcPx.w) && whole(src.size.height * k, srcPx.h) && srcPx.w > 0 && srcPx.h > 0) {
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
        // The margins continue the whole picture.
        if (backdropOpen_) backdrop_ = std::make_unique<DrawOp>(op), backdropOpen_ = false;
        if (trim_ && onFrame(op.bounds, w_, h_) && !trimToOpaque(op)) return;
        submit(std::move(op));
        return;
    }
    // Turned pictures are drawn whole: a GPU snaps their corners to its own grid of sub-pixels,
    // and corners moved in to the part that is not clear would snap elsewhere and sample otherwise.
    backdropOpen_ = false;
    float tw = float(texture.width()), th = float(texture.height());
    float u0 = src.minX() / tw, u1 = src.maxX() / tw;
    // Local y grows upward, picture rows grow downward: the bottom edge samples the last row.
    float vTop = src.minY() / th, vBottom = src.maxY() / th;
    Vec2 corners[4] = {{local.minX(), local.minY()},
                       {local.maxX(), local.minY()},
                       {local.maxX(), local.maxY()},
                       {local.minX(), local.maxY()}};
    float uv[4][2] = {{u0, vBottom}, {u1, vBottom}, {u1, vTop}, {u0, vTop}};
    op.kind = DrawOp::Kind::Geometry;
    op.quad = true;
    op.vertices.resize(4);
    for (int i = 0; i < 4; ++i) {
        Vec2 p = toPixels(world.apply(corners[i]));
        op.vertices[i].position = {p.x, p.y};
        op.vertices[i].color = op.color;
        op.vertices[i].tex_coord = {uv[i][0], uv[i][1]};
    }
    op.bounds = boundsOf(op.vertices, w_, h_);
    submit(std::move(op));
}

void RenderContext::fillMargins() {
    // Whole pixels: the design space's edges as the pictures on it snap to them.
    float l = std::round(view_.left), t = std::round(view_.top);
    float r = std::round(view_.left + view_.width), b = std::round(view_.top + view_.height);
    if (l <= 0 && t <= 0 && r >= float(w_) && b >= float(h_)) return;
    if (!backdrop_) return;
    const DrawOp base = *backdrop_;
    const SDL_FRect& d = base.dst;
    const SDL_Rect& s = base.src;
    // Only a picture under the whole design space continues it; a smaller one would leave gaps.
    if (d.x > l || d.y > t || d.x + d.w < r || d.y + d.h < b || d.w < 1 || d.h < 1) return;
    // Darker by about a quarter: the scene goes on, and the eye still finds where to play.
    auto dim = [](Uint8 c) { return Uint8(c * 3 / 4); };
    auto tile = [&](SDL_Rect src, float x0, float y0, float x1, float y1, int flip) {
        DrawOp op = base;
        op.src = src;
        op.flip = base.flip ^ flip;
        x0 = std::round(x0), x1 = std::round(x1), y0 = std::round(y0), y1 = std::round(y1);
        op.dst = {x0, y0, x1 - x0, y1 - y0};
        op.color = {dim(base.color.r), dim(base.color.g), dim(base.color.b), base.color.a};
        int bl = int(std::clamp(x0, 0.f, float(w_))), br = int(std::clamp(x1, 0.f, float(w_)));
        int bt = int(std::clamp(y0, 0.f, float(h_))), bb = int(std::clamp(y1, 0.f, float(h_)));
        op.bounds = {bl, bt, br - bl, bb - bt};
        if (op.bounds.w > 0 && op.bounds.h > 0 && op.dst.w > 0 && op.dst.h > 0) submit(std::move(op));
    };
    // Only the picture's outer quarter along each edge is repeated, mirrored at every seam: it
    // runs on without a break, and what stands inside the picture (a word, a bowl) never shows
    // again, turned round, beside itself.
    int bandW = std::max(1, s.w / 4), bandH = std::max(1, s.h / 4);
    float stepX = d.w * float(bandW) / float(s.w), stepY = d.h * float(bandH) / float(s.h);
    bool flippedX = base.flip & SDL_FLIP_HORIZONTAL, flippedY = base.flip & SDL_FLIP_VERTICAL;
    SDL_Rect firstCols{s.x, s.y, bandW, s.h}, lastCols{s.x + s.w - bandW, s.y, bandW, s.h};
    SDL_Rect firstRows{s.x, s.y, s.w, bandH}, lastRows{s.x, s.y + s.h - bandH, s.w, bandH};
    int k = 1;
    for (float x = d.x; x > 0; x -= stepX, ++k)
        tile(flippedX ? lastCols : firstCols, x - stepX, d.y, x, d.y + d.h, k % 2 ? SDL_FLIP_HORIZONTAL : 0);
    k = 1;
    for (float x = d.x + d.w; x < float(w_); x += stepX, ++k)
        tile(flippedX ? firstCols : lastCols, x, d.y, x + stepX, d.y + d.h, k % 2 ? SDL_FLIP_HORIZONTAL : 0);
    k = 1;
    for (float y = d.y; y > 0; y -= stepY, ++k)
        tile(flippedY ? lastRows : firstRows, d.x, y - stepY, d.x + d.w, y, k % 2 ? SDL_FLIP_VERTICAL : 0);
    k = 1;
    for (float y = d.y + d.h; y < float(h_); y += stepY, ++k)
        tile(flippedY ? firstRows : lastRows, d.x, y, d.x + d.w, y + stepY, k % 2 ? SDL_FLIP_VERTICAL : 0);
}

void RenderContext::drawTriangles(Texture* texture, const std::vector<SDL_Vertex>& vertices, bool additive) {
    if (vertices.empty()) return;
    backdropOpen_ = false;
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
    bool written = writeAll(fd, png.data(), size_t(size));
    int err = written ? 0 : errno;
    struct stat st;
    bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (::close(fd) != 0 && !err) err = errno;
    if (!err) return true;
    why = std::strerror(err);
    // No empty or half picture stays behind to be taken for a shot (a device is left alone).
    if (regular) ::unlink(path.c_str());
    return false;
}

}  // namespace eng

#include "engine/renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/live_counts.h"
#include "engine/log.h"
#include "engine/texture.h"

namespace eng {

RenderContext::RenderContext(SDL_Renderer* renderer, int w, int h, Size design)
    : renderer_(renderer), w_(w), h_(h), sx_(w / design.width), sy_(h / design.height), designHeight_(design.height) {}

void RenderContext::clear() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
}

void RenderContext::fillBlack(float alpha) {
    alpha = std::clamp(alpha, 0.f, 1.f);
    if (alpha <= 0) return;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, Uint8(std::lround(alpha * 255)));
    SDL_RenderFillRect(renderer_, nullptr);
    ++drawCalls_;
}

namespace {
// A whole number of picture pixels, within float noise.
bool whole(float v, int& out) {
    float r = std::round(v);
    if (std::fabs(v - r) > 1e-3f) return false;
    out = int(r);
    return true;
}
}  // namespace

void RenderContext::drawTexture(Texture& texture, const Rect& src, const Affine& world, const Rect& local, Color3B tint,
                                float opacity) {
    if (opacity <= 0 || texture.width() == 0 || texture.height() == 0) return;
    SDL_Texture* gpu = texture.textureFor(renderer_);
    if (!gpu) return;
    Uint8 alpha = Uint8(std::lround(std::clamp(opacity, 0.f, 1.f) * 255));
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
        // Local y runs up and pixel rows run down, so an unflipped picture has p0 below p1.
        int flip = (p1.x < p0.x ? SDL_FLIP_HORIZONTAL : 0) | (p1.y > p0.y ? SDL_FLIP_VERTICAL : 0);
        SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
        SDL_SetTextureColorMod(gpu, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(gpu, alpha);
        SDL_RenderCopyExF(renderer_, gpu, &srcPx, &dst, 0, nullptr, SDL_RendererFlip(flip));
        ++drawCalls_;
        return;
    }
    float tw = float(texture.width()), th = float(texture.height());
    float u0 = src.minX() / tw, u1 = src.maxX() / tw;
    // Local y grows upward, picture rows grow downward: the bottom edge samples the last row.
    float vTop = src.minY() / th, vBottom = src.maxY() / th;
    SDL_Color c{tint.r, tint.g, tint.b, alpha};
    Vec2 corners[4] = {{local.minX(), local.minY()},
                       {local.maxX(), local.minY()},
                       {local.maxX(), local.maxY()},
                       {local.minX(), local.maxY()}};
    float uv[4][2] = {{u0, vBottom}, {u1, vBottom}, {u1, vTop}, {u0, vTop}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        Vec2 p = toPixels(world.apply(corners[i]));
        v[i].position = {p.x, p.y};
        v[i].color = c;
        v[i].tex_coord = {uv[i][0], uv[i][1]};
    }
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, gpu, v, 4, indices, 6);
    ++drawCalls_;
}

void RenderContext::drawTriangles(Texture* texture, const std::vector<SDL_Vertex>& vertices, bool additive) {
    if (vertices.empty()) return;
    SDL_Texture* gpu = texture ? texture->textureFor(renderer_) : nullptr;
    if (gpu) SDL_SetTextureBlendMode(gpu, additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, gpu, vertices.data(), int(vertices.size()), nullptr, 0);
    if (gpu && additive) SDL_SetTextureBlendMode(gpu, SDL_BLENDMODE_BLEND);
    ++drawCalls_;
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

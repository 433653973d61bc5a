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

void RenderContext::drawTexture(Texture& texture, const Rect& src, const Affine& world, const Rect& local, Color3B tint,
                                float opacity) {
    if (opacity <= 0 || texture.width() == 0 || texture.height() == 0) return;
    SDL_Texture* gpu = texture.textureFor(renderer_);
    if (!gpu) return;
    float tw = float(texture.width()), th = float(texture.height());
    float u0 = src.minX() / tw, u1 = src.maxX() / tw;
    // Local y grows upward, picture rows grow downward: the bottom edge samples the last row.
    float vTop = src.minY() / th, vBottom = src.maxY() / th;
    SDL_Color c{tint.r, tint.g, tint.b, Uint8(std::lround(std::clamp(opacity, 0.f, 1.f) * 255))};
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

OffscreenFrame::OffscreenFrame(int w, int h) : w_(w), h_(h) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface_) ++liveCounts().surfaces;
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) warning(std::string("cannot make an off-screen frame: ") + SDL_GetError());
}

OffscreenFrame::~OffscreenFrame() {
    TextureCache::instance().releaseGpuTextures();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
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
    bool encoded = mem && IMG_SavePNG_RW(surface_, mem, 0) == 0;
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

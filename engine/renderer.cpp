#include "engine/renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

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
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) warning(std::string("cannot make an off-screen frame: ") + SDL_GetError());
}

OffscreenFrame::~OffscreenFrame() {
    TextureCache::instance().releaseGpuTextures();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

bool OffscreenFrame::savePng(const std::string& path) const {
    if (!surface_) return false;
    if (IMG_SavePNG(surface_, path.c_str()) != 0) {
        warning("cannot write " + path + ": " + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace eng

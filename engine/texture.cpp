/*
 * Decodes pictures into RGBA32 surfaces in main memory and makes a GPU copy of one when it is
 * first asked for. addImage goes from cache to file to placeholder; textureFor then builds,
 * refreshes or replaces the copy for the given renderer. The surface stays for the texture's whole
 * life, so a dropped GPU copy can be made again. Constructor and destructor keep a set of live
 * textures, which releaseGpuTextures walks.
 */
#include "engine/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <set>

#include "engine/live_counts.h"
#include "engine/log.h"
#include "engine/picture_header.h"

namespace eng {
namespace {
// Every live texture, so GPU copies can all be dropped before their renderer goes.
// Never destroyed: textures held by other statics may outlive any destruction order at exit.
std::set<Texture*>& liveTextures() {
    static auto* all = new std::set<Texture*>;
    return *all;
}

std::string& rootDir() {
    static std::string dir = "assets";
    return dir;
}

// Magenta and white checks: unmistakable on screen, so a missing picture is noticed and fixed.
SDL_Surface* makePlaceholder() {
    const int n = 64;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    for (int y = 0; y < n; ++y) {
        auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < n; ++x) {
            // Each check is 8 pixels wide: in row 0, x from 0 to 7 is magenta and x from 8 to 15
            // is white.
            bool dark = ((x / 8) + (y / 8)) % 2 == 0;
            uint8_t* p = row + x * 4;
            p[0] = 255, p[1] = dark ? 0 : 255, p[2] = 255, p[3] = 255;
        }
    }
    return s;
}
}  // namespace

void setAssetRoot(const std::string& dir) {
    rootDir() = dir;
}
const std::string& assetRoot() {
    return rootDir();
}
std::string assetPath(const std::string& name) {
    return rootDir().empty() ? name : rootDir() + "/" + name;
}

Texture::Texture(std::string name, SDL_Surface* surface, bool placeholder)
    : name_(std::move(name)),
      surface_(surface),
      width_(surface ? surface->w : 0),
      height_(surface ? surface->h : 0),
      placeholder_(placeholder) {
    liveTextures().insert(this);
    ++liveCounts().textures;
    if (surface_) ++liveCounts().surfaces;
}

Texture::~Texture() {
    liveTextures().erase(this);
    --liveCounts().textures;
    if (surface_) --liveCounts().surfaces;
    // SDL frees a renderer's textures along with it, so releaseGpu must have run before that;
    // otherwise this pointer would be left dangling.
    if (gpu_) SDL_DestroyTexture(gpu_);
    if (surface_) SDL_FreeSurface(surface_);
}

std::shared_ptr<Texture> Texture::fromPixels(std::string name, int w, int h, const uint8_t* rgba) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    // Row by row, because SDL may pad the surface's rows beyond w * 4 bytes while the source has
    // no gaps.
    for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, rgba + size_t(y) * w * 4, size_t(w) * 4);
    return std::make_shared<Texture>(std::move(name), s);
}

SDL_Texture* Texture::textureFor(SDL_Renderer* renderer) {
    if (!surface_ || !renderer) return nullptr;
    // One copy is kept for one renderer, so drawing in turn to two of them rebuilds it at each
    // switch.
    if (gpu_ && gpuOwner_ != renderer) {
        SDL_DestroyTexture(gpu_);
        gpu_ = nullptr;
    }
    if (!gpu_) {
        gpu_ = SDL_CreateTextureFromSurface(renderer, surface_);
        gpuOwner_ = renderer;
        if (gpu_) SDL_SetTextureBlendMode(gpu_, SDL_BLENDMODE_BLEND);
        // A new copy already has the current pixels, so an earlier markDirty is settled.
        dirty_ = false;
    } else if (dirty_) {
        SDL_UpdateTexture(gpu_, nullptr, surface_->pixels, surface_->pitch);
        dirty_ = false;
    }
    return gpu_;
}

void Texture::releaseGpu() {
    if (gpu_) SDL_DestroyTexture(gpu_);
    gpu_ = nullptr;
    gpuOwner_ = nullptr;
}

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

std::shared_ptr<Texture> TextureCache::addImage(const std::string& name) {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    std::string path = assetPath(name);
    // The header first: a file that is no picture, or too large a one, is never decoded.
    SDL_Surface* loaded = pictureSizeProblem(path).empty() ? IMG_Load(path.c_str()) : nullptr;
    SDL_Surface* rgba = nullptr;
    if (loaded) {
        rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
    }
    std::shared_ptr<Texture> tex;
    if (rgba) {
        tex = std::make_shared<Texture>(name, rgba);
    } else {
        warning(placeholderWarning(name, path, assetRoot(), IMG_GetError()));
        tex = std::make_shared<Texture>(name, makePlaceholder(), true);
    }
    // Placeholders are cached too, so a missing file is tried and warned of once, and one added
    // later is not picked up.
    textures_[name] = tex;
    return tex;
}

void TextureCache::releaseGpuTextures() {
    // releaseGpu leaves the set unchanged, so the loop's iterators stay valid; textures from
    // fromPixels, which the cache does not hold, are reached as well.
    for (Texture* t : liveTextures()) t->releaseGpu();
}

}  // namespace eng

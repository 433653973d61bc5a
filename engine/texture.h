// Decoded pictures and the texture cache: each file is decoded once and shared by every sprite
// that shows it. A file that cannot be read gives a visible placeholder and one warning.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/geometry.h"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace eng {

class Texture {
public:
    // Takes ownership of an RGBA32 surface.
    Texture(std::string name, SDL_Surface* surface, bool placeholder = false);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Wraps a copy of straight-alpha RGBA pixels (row-major, width*height*4 bytes).
    static std::shared_ptr<Texture> fromPixels(std::string name, int width, int height, const uint8_t* rgba);

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    Size size() const { return {float(width_), float(height_)}; }
    bool isPlaceholder() const { return placeholder_; }
    SDL_Surface* surface() const { return surface_; }
    // The GPU copy for a renderer, made on first use; markDirty() re-uploads after a pixel change.
    SDL_Texture* textureFor(SDL_Renderer* renderer);
    void markDirty() { dirty_ = true; }
    void releaseGpu();

private:
    std::string name_;
    SDL_Surface* surface_;
    SDL_Texture* gpu_ = nullptr;
    SDL_Renderer* gpuOwner_ = nullptr;
    int width_, height_;
    bool placeholder_;
    bool dirty_ = false;
};

class TextureCache {
public:
    static TextureCache& instance();
    // Looks the name up under the asset folder; never returns null.
    std::shared_ptr<Texture> addImage(const std::string& name);
    // Drops every GPU copy (before the renderer that made them is destroyed).
    void releaseGpuTextures();

private:
    std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
};

// Where asset files are looked up.
void setAssetRoot(const std::string& dir);
const std::string& assetRoot();
std::string assetPath(const std::string& name);

}  // namespace eng

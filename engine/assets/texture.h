// Pictures and the texture cache. Each file is shared by every sprite that shows it, sized from
// its header when first named and decoded only when first drawn (or ahead, while a fade hides the
// screen). The cache lets go of a picture at the scene change after which no one holds it. A file
// that cannot be read gives a visible placeholder and one warning.
#pragma once

#include <cstddef>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/picture_header.h"
#include "engine/assets/sdl_handles.h"
#include "engine/base/geometry.h"

namespace eng {

class Texture {
public:
    // A picture already decoded to RGBA32; it stays so.
    Texture(std::string name, SurfacePtr surface, bool placeholder = false);
    // A picture file of the given size (from its header), decoded when its pixels are first needed.
    // A double-size file (`scale` 2) keeps the size in design points; its pixels are twice as many.
    Texture(std::string name, std::string path, int width, int height, int scale = 1);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Wraps a copy of straight-alpha RGBA pixels (row-major, width*height*4 bytes).
    static std::shared_ptr<Texture> fromPixels(std::string name, int width, int height, const uint8_t* rgba);

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    Size size() const { return {float(width_), float(height_)}; }
    // Picture pixels to a design point: surface() is width() * pixelScale() pixels across.
    int pixelScale() const { return scale_; }
    bool isPlaceholder() const { return placeholder_; }

    // The RGBA32 pixels, width() x height() times pixelScale(); a file's picture is decoded here on first use (or
    // taken from its decoding in the background, waiting for it if need be).
    SDL_Surface* surface();
    bool isDecoded() const { return surface_ != nullptr; }
    bool isDecodingInBackground() const { return !surface_ && decoding_.valid(); }
    // True when surface() returns at once: its pixels are in memory or their decoding has finished.
    bool isReady() const;
    void decode() { surface(); }
    // Starts decoding a file's picture on a worker thread; surface() then takes the result.
    void decodeInBackground();
    // False where there are no worker threads (a page): pictures decode on the main thread.
    static bool decodesInBackground();
    // Frees a file's decoded pixels and GPU copy; they are made again when next needed.
    void releasePixels();
    size_t decodedBytes() const;
    // The smallest rectangle (picture pixels, origin top-left) outside which every pixel is clear;
    // empty for a wholly clear picture. Found once per decoding for a file's picture (which never
    // changes); the whole picture for pictures made in memory, whose pixels may change.
    PixelRect opaqueBounds();
    // For a picture made in memory: no pixel outside `bounds` will be drawn on (until the next
    // call), so drawing may leave the rest out.
    void setOpaqueBounds(PixelRect bounds) { opaque_ = bounds, boundsKnown_ = true; }

    // The GPU copy for a renderer, made on first use; markDirty() re-uploads after a pixel change.
    SDL_Texture* textureFor(SDL_Renderer* renderer);
    // True when the renderer holds a copy of the current pixels, so drawing uploads nothing.
    bool isUploadedTo(SDL_Renderer* renderer) const { return gpu_ && gpuOwner_ == renderer && !dirty_; }
    void markDirty() { markDirtyRows(0, kAllRows); }
    // Only rows [top, top + count) of the pixels (origin top) changed: the GPU copy takes those
    // rows again, with any others marked since it was last brought up to date. A large picture
    // painted into a band a frame then uploads the band, not the picture.
    void markDirtyRows(int top, int count);
    // Which picture this is, never reused, and how often its pixels have changed: together they
    // say whether a draw of it shows what an earlier one showed.
    uint64_t serial() const { return serial_; }
    uint64_t version() const { return version_; }
    void releaseGpu();
    // Drops every picture's GPU copy made by `renderer`, which is about to be destroyed: SDL frees
    // its textures with it, and a copy kept past that would be freed twice, or drawn from freed
    // memory by a later renderer that happens to get the same address.
    static void forgetRenderer(SDL_Renderer* renderer);

private:
    std::string name_, path_;  // path_ is empty for pictures made in memory
    SurfacePtr surface_;
    std::future<DecodedPicture> decoding_;
    GpuTexturePtr gpu_;
    SDL_Renderer* gpuOwner_ = nullptr;
    int width_, height_;
    int scale_ = 1;
    bool placeholder_;
    static constexpr int kAllRows = 1 << 30;
    bool dirty_ = false;
    int dirtyTop_ = 0, dirtyBottom_ = 0;  // the rows to upload again while dirty_
    bool boundsKnown_ = false;
    PixelRect opaque_;
    uint64_t serial_, version_ = 0;
};

// What the cache holds: pictures named, how many of them are decoded (or being decoded in the
// background), and the decoded pixels' bytes; and every live texture, those made in memory too.
struct TextureStats {
    size_t pictures = 0, decoded = 0, decoding = 0, decodedBytes = 0, liveTextures = 0;
    size_t doubleSize = 0;  // pictures taken from the double-size set
    bool operator==(const TextureStats&) const = default;
};

class TextureCache {
public:
    static TextureCache& instance();
    // Looks the name up under the asset folder; never returns null.
    std::shared_ptr<Texture> addImage(const std::string& name);
    // Forgets the pictures that no one but the cache holds: the director calls this whenever a
    // scene has gone or a new one has been made, so only what the live scenes use stays.
    void releaseUnused();
    TextureStats stats() const;
    // The cached pictures' names (tests).
    std::vector<std::string> names() const;
    // Drops every GPU copy (before the renderer that made them is destroyed).
    void releaseGpuTextures();
    // Plain pictures: each decoded in full when first named. The reference that tests draw
    // against, to show that decoding later changes no pixel.
    void setPlain(bool on) { plain_ = on; }
    // 2: pictures named from now on come from the double-size set ("2x/" under the asset folder)
    // where it holds them at exactly twice the size, else from the normal one.
    void setPixelScale(int scale) { scale_ = scale; }
    int pixelScale() const { return scale_; }

private:
    bool plain_ = false;
    int scale_ = 1;
    std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
};

// Where asset files are looked up: the one place where a name becomes a file. A name that the
// language folder (ROOT/<language>/) holds is taken from there, any other from ROOT itself, so
// pictures with words come in the chosen language and everything else is shared.
void setAssetRoot(const std::string& dir);
const std::string& assetRoot();
void setAssetLanguage(const std::string& folder);  // empty: ROOT alone
const std::string& assetLanguage();
std::string assetPath(const std::string& name);
// The double-size pictures pay once the screen shows more than 1.5 screen pixels a design point
// both ways; below that they would only be shrunk back.
int pixelScaleFor(Size screen, Size design);

}  // namespace eng

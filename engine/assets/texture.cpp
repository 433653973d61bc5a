#include "engine/assets/texture.h"

#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "engine/assets/file_io.h"
#include "engine/assets/picture_decoder.h"
#include "engine/assets/picture_header.h"
#include "engine/base/live_counts.h"
#include "engine/diag/log.h"

namespace eng {

namespace {
// Every live texture, so GPU copies can all be dropped before their renderer goes.
// Never destroyed: textures held by other statics may outlive any destruction order at exit.
std::set<Texture*>& liveTextures() {
    static auto* all = new std::set<Texture*>;
    return *all;
}

uint64_t nextSerial() {
    static std::atomic<uint64_t> serial{0};
    return ++serial;
}

std::string& rootDir() {
    static std::string dir = "assets";
    return dir;
}

std::string& languageFolder() {
    static std::string folder;
    return folder;
}

// Magenta and white checks: unmistakable on screen, so a missing picture is noticed and fixed.
SurfacePtr makePlaceholder(int w, int h) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    if (!s) return nullptr;
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x) {
            bool dark = ((x / 8) + (y / 8)) % 2 == 0;
            uint8_t* p = row + x * 4;
            p[0] = 255, p[1] = dark ? 0 : 255, p[2] = 255, p[3] = 255;
        }
    }
    return s;
}

// A few threads that decode pictures ahead, so a scene's pictures decode side by side instead of
// one after another in the frame that first draws them. Never destroyed: its threads wait for
// work until the process ends.
class DecodePool : public PictureDecoder {
public:
    static DecodePool& instance() {
        static auto* pool = new DecodePool;
        return *pool;
    }
    bool running() const override { return workers_ > 0; }
    // A worker thread finishes a decoding under way.
    bool mayWait() const override { return true; }
    std::future<DecodedPicture> decode(std::string path) override {
        std::promise<DecodedPicture> promise;
        auto result = promise.get_future();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            jobs_.push_back({std::move(path), std::move(promise)});
        }
        wake_.notify_one();
        return result;
    }

private:
    struct Job {
        std::string path;
        std::promise<DecodedPicture> result;
    };
    DecodePool() {
        holdPictureFormats();
        unsigned n = std::clamp(std::thread::hardware_concurrency(), 2u, 4u) - 1;
        try {
            for (unsigned i = 0; i < n; ++i, ++workers_) std::thread([this] { work(); }).detach();
        } catch (const std::system_error&) {
            // Fewer helpers (or none) only means more decoding at first draw.
        }
    }
    void work() {
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return !jobs_.empty(); });
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job.result.set_value(decodePicture(job.path));
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    unsigned workers_ = 0;
};

PictureDecoder*& platformDecoder() {
    static PictureDecoder* decoder = nullptr;
    return decoder;
}

}  // namespace

void setPictureDecoder(PictureDecoder* decoder) {
    platformDecoder() = decoder;
}
PictureDecoder& pictureDecoder() {
    // The engine's threads start only where no platform decodes.
    if (PictureDecoder* decoder = platformDecoder()) return *decoder;
    return DecodePool::instance();
}

void setAssetRoot(const std::string& dir) {
    rootDir() = dir;
}
const std::string& assetRoot() {
    return rootDir();
}
void setAssetLanguage(const std::string& folder) {
    languageFolder() = folder;
}
const std::string& assetLanguage() {
    return languageFolder();
}
std::string assetPath(const std::string& name) {
    std::string root = rootDir().empty() ? std::string() : rootDir() + "/";
    if (!languageFolder().empty()) {
        // Asked of the file system each time (the cache asks once a picture): a page's packs put
        // the language's later pictures in place while the menu plays.
        std::string translated = root + languageFolder() + "/" + name;
        struct stat st;
        if (::stat(translated.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return translated;
    }
    return root + name;
}

int pixelScaleFor(Size screen, Size design) {
    if (design.width <= 0 || design.height <= 0) return 1;
    return std::min(screen.width / design.width, screen.height / design.height) > 1.5f ? 2 : 1;
}

Texture::Texture(std::string name, SurfacePtr surface, bool placeholder)
    : name_(std::move(name)),
      surface_(std::move(surface)),
      width_(surface_ ? surface_->w : 0),
      height_(surface_ ? surface_->h : 0),
      placeholder_(placeholder) {
    serial_ = nextSerial();
    liveTextures().insert(this);
    ++liveCounts().textures;
    if (surface_) ++liveCounts().surfaces;
}

Texture::Texture(std::string name, std::string path, int width, int height, int scale)
    : name_(std::move(name)),
      path_(std::move(path)),
      width_(width),
      height_(height),
      scale_(std::max(1, scale)),
      placeholder_(false) {
    serial_ = nextSerial();
    liveTextures().insert(this);
    ++liveCounts().textures;
}

Texture::~Texture() {
    liveTextures().erase(this);
    --liveCounts().textures;
    if (surface_) --liveCounts().surfaces;
}

std::shared_ptr<Texture> Texture::fromPixels(std::string name, int w, int h, const uint8_t* rgba) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    if (!s) return nullptr;
    for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, rgba + size_t(y) * w * 4, size_t(w) * 4);
    return std::make_shared<Texture>(std::move(name), std::move(s));
}

void Texture::decodeInBackground() {
    if (surface_ || path_.empty() || decoding_.valid() || !pictureDecoder().running()) return;
    decoding_ = pictureDecoder().decode(path_);
}

bool Texture::decodesInBackground() {
    return pictureDecoder().running();
}

bool Texture::isReady() const {
    return surface_ || path_.empty() ||
           (decoding_.valid() && decoding_.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
}

SDL_Surface* Texture::surface() {
    if (surface_ || path_.empty()) return surface_.get();
    DecodedPicture decoded;
    if (decoding_.valid() && (pictureDecoder().mayWait() || isReady())) {
        decoded = decoding_.get();
    } else {
        decoding_ = {};
        FrameThreadDecodes& here = frameThreadDecodes();
        ++here.pictures, here.lastPicture = name_;
        decoded = decodePicture(path_);
    }
    surface_ = std::move(decoded.surface);
    if (surface_ && (surface_->w != width_ * scale_ || surface_->h != height_ * scale_)) {
        // The file changed since it was named: its boxes were made for the old size.
        decoded.problem = "has changed its size since it was named";
        surface_.reset();
    }
    if (surface_) opaque_ = decoded.opaque, boundsKnown_ = true;
    if (!surface_) {
        warning(placeholderWarning(name_, path_, assetRoot(), decoded.problem, decoded.missing));
        // Keeps the size its boxes were made with; from now on it stays the placeholder.
        surface_ = makePlaceholder(width_, height_);
        scale_ = 1;
        placeholder_ = true;
        path_.clear();
    }
    if (surface_) ++liveCounts().surfaces;
    return surface_.get();
}

PixelRect Texture::opaqueBounds() {
    // A file's picture has them from its decoding; the placeholder a failed one becomes is solid.
    if (!path_.empty()) surface();
    return boundsKnown_ ? opaque_ : PixelRect{0, 0, width_ * scale_, height_ * scale_};
}

void Texture::releasePixels() {
    if (path_.empty()) return;
    boundsKnown_ = false;
    if (decoding_.valid() && pictureDecoder().mayWait()) decoding_.wait();
    decoding_ = {};
    gpu_.reset();
    gpuOwner_ = nullptr;
    if (surface_) --liveCounts().surfaces;
    surface_.reset();
}

size_t Texture::decodedBytes() const {
    return surface_ ? size_t(surface_->pitch) * surface_->h : 0;
}

SDL_Texture* Texture::textureFor(SDL_Renderer* renderer) {
    if (!renderer) return nullptr;
    if (gpu_ && gpuOwner_ != renderer) gpu_.reset();
    if (!gpu_) {
        SDL_Surface* s = surface();
        if (!s) return nullptr;
        gpu_.reset(SDL_CreateTextureFromSurface(renderer, s));
        gpuOwner_ = renderer;
        if (gpu_) SDL_SetTextureBlendMode(gpu_.get(), SDL_BLENDMODE_BLEND);
        dirty_ = false;
    } else if (dirty_ && surface_) {
        int top = std::clamp(dirtyTop_, 0, surface_->h), bottom = std::clamp(dirtyBottom_, top, surface_->h);
        if (top == 0 && bottom == surface_->h) {
            SDL_UpdateTexture(gpu_.get(), nullptr, surface_->pixels, surface_->pitch);
        } else if (bottom > top) {
            const SDL_Rect rows{0, top, surface_->w, bottom - top};
            SDL_UpdateTexture(gpu_.get(), &rows, static_cast<const uint8_t*>(surface_->pixels) + top * surface_->pitch,
                              surface_->pitch);
        }
        dirty_ = false;
    }
    return gpu_.get();
}

void Texture::markDirtyRows(int top, int count) {
    int bottom = count >= kAllRows - top ? kAllRows : top + std::max(0, count);
    if (!dirty_) dirtyTop_ = top, dirtyBottom_ = bottom;
    dirtyTop_ = std::min(dirtyTop_, top), dirtyBottom_ = std::max(dirtyBottom_, bottom);
    dirty_ = true, ++version_;
}

void Texture::releaseGpu() {
    gpu_.reset();
    gpuOwner_ = nullptr;
}

void Texture::forgetRenderer(SDL_Renderer* renderer) {
    for (Texture* t : liveTextures())
        if (t->gpu_ && t->gpuOwner_ == renderer) t->releaseGpu();
}

void SdlFree::operator()(SDL_Renderer* r) const {
    Texture::forgetRenderer(r);
    SDL_DestroyRenderer(r);
}

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

std::shared_ptr<Texture> TextureCache::addImage(const std::string& name) {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    std::string path = assetPath(name);
    std::shared_ptr<Texture> tex;
    // The header first: a file that is no picture, or too large a one, is never decoded.
    PictureHeader header = readPictureHeader(path);
    std::string twicePath = assetPath("2x/" + name);
    PictureHeader twice;
    if (header.problem.empty()) {
        // The double-size set is taken only where it holds this picture at exactly twice the size.
        if (scale_ == 2) twice = readPictureHeader(twicePath);
        if (scale_ == 2 && twice.problem.empty() && twice.width == 2 * header.width &&
            twice.height == 2 * header.height)
            tex = std::make_shared<Texture>(name, twicePath, header.width, header.height, 2);
        else
            tex = std::make_shared<Texture>(name, path, header.width, header.height);
        if (plain_) tex->decode();
    } else if (header.missing && (twice = readPictureHeader(twicePath)).problem.empty() && twice.width % 2 == 0 &&
               twice.height % 2 == 0) {
        // A set that holds a picture at double size only (a dense page's packs) draws it at its
        // design size on any screen; a small one shrinks it.
        tex = std::make_shared<Texture>(name, twicePath, twice.width / 2, twice.height / 2, 2);
        if (plain_) tex->decode();
    } else {
        warning(placeholderWarning(name, path, assetRoot(), header.problem, header.missing));
        tex = std::make_shared<Texture>(name, makePlaceholder(64, 64), true);
    }
    textures_[name] = tex;
    return tex;
}

void TextureCache::releaseUnused() {
    for (auto it = textures_.begin(); it != textures_.end();)
        it = it->second.use_count() == 1 ? textures_.erase(it) : std::next(it);
}

TextureStats TextureCache::stats() const {
    TextureStats s;
    for (auto& [name, tex] : textures_) {
        ++s.pictures;
        s.decoded += tex->isDecoded();
        s.decoding += tex->isDecodingInBackground();
        s.decodedBytes += tex->decodedBytes();
        s.doubleSize += tex->pixelScale() == 2;
    }
    s.liveTextures = liveTextures().size();
    return s;
}

std::vector<std::string> TextureCache::names() const {
    std::vector<std::string> out;
    for (auto& [name, tex] : textures_) out.push_back(name);
    return out;
}

void TextureCache::releaseGpuTextures() {
    for (Texture* t : liveTextures()) t->releaseGpu();
}

}  // namespace eng

#include "engine/assets/texture.h"

#include <SDL.h>
#include <sys/stat.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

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
#include "engine/assets/picture_header.h"
#include "engine/base/live_counts.h"
#include "engine/diag/log.h"

#ifdef __EMSCRIPTEN__
// A page has no threads. Its pictures are decoded by a web worker of the page's own
// (Module.pizzaDecoder, shell/web/decoder.cpp: this same decoding, built as a module of its own,
// so its pixels are the same): a job's file is read here and handed over, and its pixels are
// copied in when the worker's answer comes, between two frames.
// clang-format off
EM_JS(int, pageDecoderUp, (), { return Module.pizzaDecoder ? 1 : 0; });
EM_JS(void, pageDecoderPost, (int job, const char* data, int size), {
  const worker = Module.pizzaDecoder;
  if (!worker.pizzaListening) {
    worker.pizzaListening = true;
    worker.addEventListener('message', (e) => {
      const m = e.data;
      if (!m || m.job === undefined) return;
      if (m.pixels && m.pixels.byteLength === m.width * m.height * 4) {
        const at = _pizza_picture_pixels(m.job, m.width, m.height);
        if (at) HEAPU8.set(new Uint8Array(m.pixels), at);  // the heap as it is after any growth
        const o = m.opaque;
        _pizza_picture_opaque(m.job, o[0], o[1], o[2], o[3]);
      } else {
        const text = new TextEncoder().encode(String(m.problem || 'cannot be decoded (an answer of the wrong size)'));
        const at = _pizza_picture_problem(m.job, text.length);
        if (at) HEAPU8.set(text, at);
      }
      _pizza_picture_done(m.job);
      Module.pizzaDecoded = (Module.pizzaDecoded || 0) + 1;
    });
    worker.addEventListener('error', (e) => {
      console.warn('pizza: the picture decoder stopped (' + (e.message || 'no reason given') +
                   '); pictures decode on the page from now on');
      if (Module.pizzaDecoder === worker) Module.pizzaDecoder = null;
    });
  }
  const bytes = HEAPU8.slice(data, data + size);
  worker.postMessage({ job: job, bytes: bytes }, [bytes.buffer]);
});
// clang-format on
#endif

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

#ifndef __EMSCRIPTEN__
// A few threads that decode pictures ahead, so a scene's pictures decode side by side instead of
// one after another in the frame that first draws them. A job knows only its file, never the
// texture, so a texture may go while its picture is being decoded. Never destroyed: its threads
// wait for work until the process ends.
class DecodePool {
public:
    static DecodePool& instance() {
        static auto* pool = new DecodePool;
        return *pool;
    }
    bool running() const { return workers_ > 0; }
    // A decoding under way may be waited for: a worker thread finishes it.
    static constexpr bool kMayWait = true;
    std::future<DecodedPicture> decode(std::string path) {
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
#else
// The page's decoding worker (above). Until the page has started it, or once it has failed,
// pictures decode on the page's thread when first drawn, as they would without it.
class DecodePool {
public:
    static DecodePool& instance() {
        static auto* pool = new DecodePool;
        return *pool;
    }
    bool running() const { return pageDecoderUp() != 0; }
    // Nothing finishes a decoding while the page's thread waits for it: one not done yet is left
    // to finish unused, and the picture decoded where it is needed.
    static constexpr bool kMayWait = false;
    // A scene's pictures are handed over a few at a time, the next as an answer comes, so that
    // reading and copying them is spread over the tasks between frames instead of falling in one.
    std::future<DecodedPicture> decode(std::string path) {
        int job = next_++;
        Job& j = jobs_[job];
        j.path = std::move(path);
        auto result = j.result.get_future();
        waiting_.push_back(job);
        handOver();
        return result;
    }
    // The worker's answer: a surface of its size to copy the pixels into, or room for what is
    // wrong; null for a job unknown or answered already.
    void* pixels(int job, int w, int h) {
        auto it = jobs_.find(job);
        if (it == jobs_.end() || w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide) return nullptr;
        it->second.picture.surface.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
        SDL_Surface* s = it->second.picture.surface.get();
        if (!s) return nullptr;
        // The worker sends rows without padding; RGBA32 rows never need any.
        if (s->pitch != w * 4) {
            it->second.picture.surface.reset();
            return nullptr;
        }
        return s->pixels;
    }
    // The clear margins the worker found with the decoding, kept within the picture.
    void opaque(int job, PixelRect r) {
        auto it = jobs_.find(job);
        if (it == jobs_.end() || !it->second.picture.surface) return;
        const SDL_Surface& s = *it->second.picture.surface;
        int x0 = std::clamp(r.x, 0, s.w), y0 = std::clamp(r.y, 0, s.h);
        int x1 = std::clamp(r.x + std::max(0, r.w), x0, s.w), y1 = std::clamp(r.y + std::max(0, r.h), y0, s.h);
        it->second.picture.opaque = {x0, y0, x1 - x0, y1 - y0};
        it->second.opaqueKnown = true;
    }
    char* problem(int job, int length) {
        auto it = jobs_.find(job);
        if (it == jobs_.end() || length < 0 || length > 4096) return nullptr;
        it->second.picture.surface.reset();
        it->second.picture.problem.assign(size_t(length), ' ');
        return it->second.picture.problem.data();
    }
    void done(int job) {
        auto it = jobs_.find(job);
        if (it == jobs_.end()) return;
        DecodedPicture& picture = it->second.picture;
        // An answer without its margins (none such is sent) would make the picture clear.
        if (picture.surface && !it->second.opaqueKnown) picture.opaque = findOpaqueBounds(*picture.surface);
        if (!picture.surface && picture.problem.empty())
            picture.problem = "cannot be decoded (no answer from the decoder)";
        it->second.result.set_value(std::move(picture));
        jobs_.erase(it);
        --handedOver_;
        handOver();
    }

private:
    struct Job {
        std::string path;
        std::promise<DecodedPicture> result;
        DecodedPicture picture;
        bool opaqueKnown = false;
    };
    void handOver() {
        // With the worker gone, what waits is never answered: each picture is decoded where it is
        // needed, as if it had never been handed over.
        while (pageDecoderUp() && handedOver_ < kHandedOverAtOnce && !waiting_.empty()) {
            int job = waiting_.front();
            waiting_.pop_front();
            Job& j = jobs_[job];
            std::string bytes;
            ReadFault fault;
            if (!readRegularFile(j.path, kMaxPictureFileBytes, bytes, fault)) {
                // What decoding it here would say.
                j.picture.problem = fault.text;
                j.picture.missing = fault.missing;
                j.result.set_value(std::move(j.picture));
                jobs_.erase(job);
                continue;
            }
            ++handedOver_;
            pageDecoderPost(job, bytes.data(), int(bytes.size()));
        }
    }
    static constexpr int kHandedOverAtOnce = 2;
    int next_ = 1, handedOver_ = 0;
    std::unordered_map<int, Job> jobs_;
    std::deque<int> waiting_;
};
#endif

}  // namespace

#ifdef __EMSCRIPTEN__
extern "C" {
EMSCRIPTEN_KEEPALIVE void* pizza_picture_pixels(int job, int width, int height) {
    return DecodePool::instance().pixels(job, width, height);
}
EMSCRIPTEN_KEEPALIVE void pizza_picture_opaque(int job, int x, int y, int w, int h) {
    DecodePool::instance().opaque(job, {x, y, w, h});
}
EMSCRIPTEN_KEEPALIVE char* pizza_picture_problem(int job, int length) {
    return DecodePool::instance().problem(job, length);
}
EMSCRIPTEN_KEEPALIVE void pizza_picture_done(int job) {
    DecodePool::instance().done(job);
}
}
#endif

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
    if (surface_ || path_.empty() || decoding_.valid() || !DecodePool::instance().running()) return;
    decoding_ = DecodePool::instance().decode(path_);
}

bool Texture::decodesInBackground() {
    return DecodePool::instance().running();
}

bool Texture::isReady() const {
    return surface_ || path_.empty() ||
           (decoding_.valid() && decoding_.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
}

SDL_Surface* Texture::surface() {
    if (surface_ || path_.empty()) return surface_.get();
    DecodedPicture decoded;
    if (decoding_.valid() && (DecodePool::kMayWait || isReady())) {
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
    if (decoding_.valid() && DecodePool::kMayWait) decoding_.wait();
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

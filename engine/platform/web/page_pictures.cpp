// The page's picture decoding: a page has no threads, so its pictures are decoded by a web worker
// of the page's own (Module.pictureDecoder, which the page starts: the engine's decoding built as a
// module of its own, so its pixels are the same). A job's file is read here and handed over, and
// its pixels are copied in when the worker's answer comes, between two frames.
#include "engine/platform/web/page_pictures.h"

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <deque>
#include <string>
#include <unordered_map>

#include "engine/assets/file_io.h"
#include "engine/assets/picture_decoder.h"
#include "engine/assets/picture_header.h"
#include "engine/diag/log.h"

// clang-format off
EM_JS(int, pageDecoderUp, (), { return Module.pictureDecoder ? 1 : 0; });
EM_JS(void, pageDecoderPost, (int job, const char* data, int size, const char* prefix), {
  const worker = Module.pictureDecoder;
  if (!worker.engineListening) {
    worker.engineListening = true;
    const said = UTF8ToString(prefix);
    worker.addEventListener('message', (e) => {
      const m = e.data;
      if (!m || m.job === undefined) return;
      if (m.pixels && m.pixels.byteLength === m.width * m.height * 4) {
        const at = _engine_picture_pixels(m.job, m.width, m.height);
        if (at) HEAPU8.set(new Uint8Array(m.pixels), at);  // the heap as it is after any growth
        const o = m.opaque;
        _engine_picture_opaque(m.job, o[0], o[1], o[2], o[3]);
      } else {
        const text = new TextEncoder().encode(String(m.problem || 'cannot be decoded (an answer of the wrong size)'));
        const at = _engine_picture_problem(m.job, text.length);
        if (at) HEAPU8.set(text, at);
      }
      _engine_picture_done(m.job);
      Module.picturesDecoded = (Module.picturesDecoded || 0) + 1;
    });
    worker.addEventListener('error', (e) => {
      console.warn(said + 'the picture decoder stopped (' + (e.message || 'no reason given') +
                   '); pictures decode on the page from now on');
      if (Module.pictureDecoder === worker) Module.pictureDecoder = null;
    });
  }
  const bytes = HEAPU8.slice(data, data + size);
  worker.postMessage({ job: job, bytes: bytes }, [bytes.buffer]);
});
// clang-format on

namespace eng {
namespace {

// The page's decoding worker (above). Until the page has started it, or once it has failed,
// pictures decode on the page's thread when first drawn, as they would without it.
class PageDecoder : public PictureDecoder {
public:
    static PageDecoder& instance() {
        static auto* pool = new PageDecoder;
        return *pool;
    }
    bool running() const override { return pageDecoderUp() != 0; }
    // Nothing finishes a decoding while the page's thread waits for it.
    bool mayWait() const override { return false; }
    // A scene's pictures are handed over a few at a time, the next as an answer comes, so that
    // reading and copying them is spread over the tasks between frames instead of falling in one.
    std::future<DecodedPicture> decode(std::string path) override {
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
            pageDecoderPost(job, bytes.data(), int(bytes.size()), messagePrefix().c_str());
        }
    }
    static constexpr int kHandedOverAtOnce = 2;
    int next_ = 1, handedOver_ = 0;
    std::unordered_map<int, Job> jobs_;
    std::deque<int> waiting_;
};

}  // namespace

void usePagePictureDecoder() {
    setPictureDecoder(&PageDecoder::instance());
}

}  // namespace eng

extern "C" {
EMSCRIPTEN_KEEPALIVE void* engine_picture_pixels(int job, int width, int height) {
    return eng::PageDecoder::instance().pixels(job, width, height);
}
EMSCRIPTEN_KEEPALIVE void engine_picture_opaque(int job, int x, int y, int w, int h) {
    eng::PageDecoder::instance().opaque(job, {x, y, w, h});
}
EMSCRIPTEN_KEEPALIVE char* engine_picture_problem(int job, int length) {
    return eng::PageDecoder::instance().problem(job, length);
}
EMSCRIPTEN_KEEPALIVE void engine_picture_done(int job) {
    eng::PageDecoder::instance().done(job);
}
}

#include "engine/audio/mp3_decode.h"

#include <SDL.h>
#include <mpg123.h>

#include <algorithm>
#include <memory>

namespace eng {
namespace {

struct Mpg123Free {
    void operator()(mpg123_handle* h) const { mpg123_delete(h); }
};
struct StreamFree {
    void operator()(SDL_AudioStream* s) const { SDL_FreeAudioStream(s); }
};
using StreamPtr = std::unique_ptr<SDL_AudioStream, StreamFree>;

std::string mpgError(mpg123_handle* h) {
    const char* s = mpg123_strerror(h);
    return s ? s : "unknown error";
}

}  // namespace

std::vector<uint8_t> decodeMp3(const uint8_t* data, size_t size, const PcmFormat& out, double maxSeconds,
                               std::string& problem) {
    static const bool ready = mpg123_init() == MPG123_OK;  // a no-op since mpg123 1.27; once, thread-safe
    std::vector<uint8_t> pcm;
    if (!ready) {
        problem = "cannot be decoded (mpg123 does not start)";
        return pcm;
    }
    int err = MPG123_OK;
    std::unique_ptr<mpg123_handle, Mpg123Free> h(mpg123_new(nullptr, &err));
    if (!h) {
        problem = "cannot be decoded (no mpg123 decoder)";
        return pcm;
    }
    // Signed 16-bit at the file's own rate and channels, mpg123's natural output and the one it
    // picks among all that SDL_mixer offers; SDL's stream makes the mixer's format of it.
    mpg123_format_none(h.get());
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(h.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open_feed(h.get()) != MPG123_OK ||
        mpg123_feed(h.get(), reinterpret_cast<const unsigned char*>(data), size) != MPG123_OK) {
        problem = "cannot be decoded (" + mpgError(h.get()) + ")";
        return pcm;
    }
    const size_t frameBytes = size_t(out.channels) * SDL_AUDIO_BITSIZE(out.format) / 8;
    const size_t limit = size_t((maxSeconds + 1) * out.rate) * frameBytes;
    StreamPtr stream;
    auto drain = [&](bool flush) {
        if (!stream) return;
        if (flush) SDL_AudioStreamFlush(stream.get());
        while (int available = SDL_AudioStreamAvailable(stream.get())) {
            size_t at = pcm.size();
            pcm.resize(at + size_t(available));
            int got = SDL_AudioStreamGet(stream.get(), pcm.data() + at, available);
            pcm.resize(at + size_t(std::max(got, 0)));
            if (got <= 0) break;
        }
    };
    // In the pieces SDL_mixer reads for a 512-frame device: SDL's audio stream (2.26) loses the
    // end of a resampled sound flushed after large pieces, and in these it gives SDL_mixer's samples.
    std::vector<unsigned char> buffer(2048);
    std::string failure;
    while (pcm.size() < limit) {
        size_t done = 0;
        int r = mpg123_read(h.get(), buffer.data(), buffer.size(), &done);
        if (r == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, encoding = 0;
            mpg123_getformat(h.get(), &rate, &channels, &encoding);
            drain(true);
            stream.reset(SDL_NewAudioStream(AUDIO_S16SYS, Uint8(channels), int(rate), SDL_AudioFormat(out.format),
                                            Uint8(out.channels), out.rate));
            if (!stream) {
                failure = std::string("no conversion: ") + SDL_GetError();
                break;
            }
            continue;
        }
        if (done && stream && SDL_AudioStreamPut(stream.get(), buffer.data(), int(done)) != 0) {
            failure = std::string("no conversion: ") + SDL_GetError();
            break;
        }
        drain(false);
        // All the bytes are fed at once, so wanting more is the end of the file.
        if (r == MPG123_NEED_MORE || r == MPG123_DONE) break;
        if (r != MPG123_OK) {
            failure = mpgError(h.get());
            break;
        }
    }
    drain(true);
    if (pcm.size() > limit) pcm.resize(limit);
    pcm.resize(pcm.size() / frameBytes * frameBytes);
    if (pcm.empty())
        problem = "cannot be decoded (" + (failure.empty() ? std::string("no audio in it") : failure) + ")";
    return pcm;
}

}  // namespace eng

// The page's sound. The mixer runs on the page's only thread: SDL's output (patched,
// scripts/web_deps/sdl2-audio-worklet.patch) has it mix ahead into the queue of an AudioWorklet
// from a timer between the page's tasks and after each animation frame (feedPageSound), four
// buffers deep (eight at first, up to sixteen after long waits), so a slow frame (a slow phone, a
// picture decoded at its first drawing) shorter than that does not starve the speaker. The
// browser decodes the sounds, off the page's thread: a job decodes a file's bytes at the mixer's
// rate, and its samples are then copied out a slice at a time.
#include "engine/platform/web/page_sound.h"

#include <emscripten.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/mp3_decode.h"
#include "engine/audio/sound_platform.h"

// clang-format off
EM_JS(int, pageSoundDecodeStart, (const uint8_t* bytes, int size, int rate), {
    const Offline = globalThis.OfflineAudioContext || globalThis.webkitOfflineAudioContext;
    if (!Offline) return 0;
    const jobs = Module.soundJobs || (Module.soundJobs = { next: 1 });
    const id = jobs.next++;
    const job = jobs[id] = { buffer: null, failed: false };
    try {
        new Offline(1, 1, rate).decodeAudioData(HEAPU8.slice(bytes, bytes + size).buffer)
            .then((b) => { job.buffer = b; }, () => { job.failed = true; });
    } catch (e) {
        delete jobs[id];
        return 0;
    }
    return id;
});
EM_JS(int, pageSoundDecodeLength, (int id), {
    const job = Module.soundJobs[id];
    return job.failed ? -1 : job.buffer ? job.buffer.length : 0;
});
EM_JS(void, pageSoundDecodeCopy, (int id, int16_t* out, int channels, int from, int count), {
    const b = Module.soundJobs[id].buffer;
    const data = [];
    for (let c = 0; c < channels; ++c) data.push(b.getChannelData(Math.min(c, b.numberOfChannels - 1)));
    const heap = HEAP16, at = out >> 1;
    for (let i = 0; i < count; ++i)
        for (let c = 0; c < channels; ++c) {
            const v = data[c][from + i];
            heap[at + i * channels + c] = v >= 1 ? 32767 : v <= -1 ? -32768 : (v * 32767) | 0;
        }
});
EM_JS(void, pageSoundDecodeEnd, (int id), { delete Module.soundJobs[id]; });
// The output's own figures where it plays through an AudioWorklet (SDL's, as the page's deps patch
// it): its underruns, the last dry spell in milliseconds, the frames queued ahead of the mix.
EM_JS(double, pageOutputFigure, (int what), {
    const a = Module.SDL2 && Module.SDL2.audio;
    if (!a || !a.worklet) return -1;
    if (what === 0) return a.underruns || 0;
    if (what === 1) return a.lastDryMs || 0;
    return a.node && a.queued ? a.queued() / a.rate : 0;
});
EM_JS(void, pageOutputFeed, (), {
    const a = Module.SDL2 && Module.SDL2.audio;
    if (a && a.node && a.feed) a.feed(false);
});
// clang-format on

namespace eng {
namespace {

class PageSound : public SoundPlatform {
public:
    // 512 frames at 44.1 kHz, 11.6 ms a pass: the worklet's queue is kept 46 to 186 ms ahead.
    int bufferFrames() const override { return 512; }
    int startDecode(const uint8_t* bytes, int size, int rate) override {
        return pageSoundDecodeStart(bytes, size, rate);
    }
    long decodedLength(int job) override { return pageSoundDecodeLength(job); }
    void copyDecoded(int job, int16_t* out, int channels, int from, int count) override {
        pageSoundDecodeCopy(job, out, channels, from, count);
    }
    void endDecode(int job) override { pageSoundDecodeEnd(job); }
    bool underruns(long& count, double& lastDry) const override {
        double n = pageOutputFigure(0);
        if (n < 0) return false;
        count = long(n), lastDry = pageOutputFigure(1) / 1000;
        return true;
    }
    double queuedSeconds() const override { return std::max(0.0, pageOutputFigure(2)); }
};

}  // namespace

void usePageSound() {
    static PageSound page;
    setSoundPlatform(&page);
}

void feedPageSound() {
    pageOutputFeed();
}

// A page has no mpg123: with the page's sound set, the mixer leaves every sound to the browser's
// decoder and SDL_mixer's, and never asks for this.
std::vector<uint8_t> decodeMp3(const uint8_t*, size_t, const PcmFormat&, double, std::string& problem) {
    problem = "cannot be decoded (no MP3 decoder beside the mixer in a page)";
    return {};
}

}  // namespace eng

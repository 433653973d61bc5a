// The page's sound. The mixer runs on the page's only thread, in a pass of the page's audio node
// between the frames: a slow frame (a slow phone, a picture decoded at its first drawing) must not
// outlast what is queued. The browser decodes the sounds, off the page's thread: a job decodes a
// file's bytes at the mixer's rate, and its samples are then copied out a slice at a time.
#include "engine/platform/web/page_sound.h"

#include <emscripten.h>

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
// clang-format on

namespace eng {
namespace {

class PageSound : public SoundPlatform {
public:
    // 2048 frames at 44.1 kHz: 46 ms a pass.
    int bufferFrames() const override { return 2048; }
    int startDecode(const uint8_t* bytes, int size, int rate) override {
        return pageSoundDecodeStart(bytes, size, rate);
    }
    long decodedLength(int job) override { return pageSoundDecodeLength(job); }
    void copyDecoded(int job, int16_t* out, int channels, int from, int count) override {
        pageSoundDecodeCopy(job, out, channels, from, count);
    }
    void endDecode(int job) override { pageSoundDecodeEnd(job); }
};

}  // namespace

void usePageSound() {
    static PageSound page;
    setSoundPlatform(&page);
}

// A page has no mpg123: with the page's sound set, the mixer leaves every sound to the browser's
// decoder and SDL_mixer's, and never asks for this.
std::vector<uint8_t> decodeMp3(const uint8_t*, size_t, const PcmFormat&, double, std::string& problem) {
    problem = "cannot be decoded (no MP3 decoder beside the mixer in a page)";
    return {};
}

}  // namespace eng

// The SDL_mixer backend. Every sound, the music too, is decoded once into a chunk and cut to the
// samples the encoder was given (see audio_gapless.h), so effects start on their first real
// sample and the music loops without a gap on every decoder; the music plays on a channel of its
// own. Only plain SDL_mixer calls, so the web build's SDL_mixer (dr_mp3 only) runs it too; on the
// desktop they are taken from the library as the device opens (mixer_library.h).
// Pitch other than 1 is not resampled (the game only uses 1). Every chunk plays at
// 1/kMixHeadroom of its level and the sum is brought back up through a soft limiter
// (audio_limiter.h), so no pile of effects clips. Every sound of the game, the effects first and
// then the music, is decoded on a thread of its own after the second frame, so no frame waits for
// them. A page has no threads: there the browser decodes the music and then the effects, off the
// page's thread, and their samples come over a slice a frame.
#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "engine/assets/file_io.h"
#include "engine/assets/texture.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_clock.h"
#include "engine/audio/audio_gapless.h"
#include "engine/audio/audio_limiter.h"
#include "engine/audio/mixer_library.h"
#include "engine/audio/mp3_decode.h"
#include "engine/audio/sound_file.h"
#include "engine/audio/sound_platform.h"
#include "engine/base/live_counts.h"
#include "engine/diag/log.h"

namespace eng {
namespace {

// 512 frames at 44.1 kHz: under 12 ms from a tap to its click in the mix (a platform that mixes
// between its frames asks for more, SoundPlatform::bufferFrames).
constexpr int kBufferFrames = 512;
constexpr int kRate = 44100, kChannels = 16;
// Channel 0 is the music's; effects take any other.
constexpr int kMusicChannel = 0;
static_assert(kChannels <= kMixHeadroom, "a sum of every channel at full level must stay below saturation");

struct ChunkFree {
    void operator()(Mix_Chunk* c) const { mixer().FreeChunk(c); }
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkFree>;

// Samples a frame copies out of the browser's decoding: 1.5 s of music, a couple of milliseconds.
constexpr int kPageSliceFrames = 65536;

SoundPlatform*& platformSound() {
    static SoundPlatform* platform = nullptr;
    return platform;
}

// A decoded file and the part of it that plays. The part points into the decoded samples, which
// are the chunk's own or, decoded beside SDL_mixer, `samples`.
struct Sound {
    std::vector<Uint8> samples;
    std::unique_ptr<Uint8[]> pageSamples;  // the browser's decoding, filled a slice at a time
    ChunkPtr decoded;
    ChunkPtr part;
    Mix_Chunk* chunk() const { return part ? part.get() : decoded.get(); }
};

// Cuts a decoded MP3 to the samples its encoder was given, where its LAME tag says they differ
// from what the decoder gave.
void cutToTag(Sound& sound, const std::optional<Mp3Gapless>& tag, size_t frameBytes, int rate) {
    if (!sound.decoded || !tag) return;
    SampleSpan span = gaplessSpan(*tag, sound.decoded->alen / frameBytes, rate);
    if (span.start != 0 || span.length * frameBytes != sound.decoded->alen)
        sound.part.reset(
            mixer().QuickLoad_RAW(sound.decoded->abuf + span.start * frameBytes, Uint32(span.length * frameBytes)));
}

bool readable(const std::string& path) {
    int fd = openForReading(path);
    if (fd >= 0) ::close(fd);
    return fd >= 0;
}

// Null with what is wrong when the file may not be decoded (see sound_file.h) or will not decode.
std::unique_ptr<Sound> loadSound(const std::string& path, double maxSeconds, std::string& problem) {
    SoundFile file = readSoundFile(path, maxSeconds);
    if (!file.problem.empty()) {
        problem = file.missing ? "is missing" : file.problem;
        return nullptr;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.bytes.data());
    auto sound = std::make_unique<Sound>();
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (!mixer().QuerySpec(&rate, &format, &channels)) {
        problem = "cannot be decoded (no audio device)";
        return nullptr;
    }
    bool bySdlMixer = true;
    // SDL_mixer decodes an MP3 holding the mixer's lock (a WAV it reads without it). A platform
    // of its own sound has SDL_mixer's decoders only.
    if (!soundPlatform() && file.bytes.compare(0, 4, "RIFF") != 0) {
        bySdlMixer = false;
        sound->samples = decodeMp3(bytes, file.bytes.size(), {rate, format, channels}, maxSeconds, problem);
        if (sound->samples.empty()) return nullptr;
        sound->decoded.reset(mixer().QuickLoad_RAW(sound->samples.data(), Uint32(sound->samples.size())));
    }
    if (bySdlMixer) sound->decoded.reset(mixer().LoadWAV_RW(SDL_RWFromConstMem(bytes, int(file.bytes.size())), 1));
    if (!sound->decoded) {
        problem = std::string("cannot be decoded (") + SDL_GetError() + ")";
        return nullptr;
    }
    cutToTag(*sound, readLameTag(bytes, file.bytes.size()), size_t(channels) * SDL_AUDIO_BITSIZE(format) / 8, rate);
    return sound;
}

// What the mixer's thread measures, read by the game's thread.
struct DeviceClock {
    std::atomic<long> callbacks{0}, underruns{0};
    std::atomic<int> frames{0};
    std::atomic<double> lastDry{0};
    std::atomic<Uint64> pendingSince{0};  // when the oldest effect not yet mixed was asked for
    std::atomic<double> worstLatency{0}, latencySum{0};
    std::atomic<long> latencies{0};
    UnderrunClock passes;  // only the mixer's thread touches it
    bool sounding = false;
    // Only the mixer's thread touches it. Its ceiling, 0.84 (-1.5 dBFS), holds the samples there;
    // between them a limited wave rises up to about half a decibel higher, so the true peak stays
    // under -1 dBTP. No sound of the game alone reaches it.
    SoftLimiter limiter{kRate, 2, 0.84f};
};

// Runs on the mixer's thread after each buffer is mixed.
void SDLCALL afterMix(void* data, Uint8* stream, int len) {
    auto& c = *static_cast<DeviceClock*>(data);
    const Uint64 now = SDL_GetPerformanceCounter();
    const double freq = double(SDL_GetPerformanceFrequency());
    int rate = 0, channels = 0;
    Uint16 format = 0;
    mixer().QuerySpec(&rate, &format, &channels);
    const int frames = len / std::max(1, channels * int(SDL_AUDIO_BITSIZE(format) / 8));
    if (format == AUDIO_S16SYS && channels == 2) c.limiter.process(reinterpret_cast<int16_t*>(stream), size_t(frames));
    if (Uint64 asked = c.pendingSince.exchange(0)) {
        const SoundPlatform* platform = soundPlatform();
        double latency = double(now - asked) / freq + (platform ? platform->queuedSeconds() : 0);
        c.worstLatency = std::max(c.worstLatency.load(), latency);
        c.latencySum = c.latencySum + latency;
        ++c.latencies;
    }
    if (c.passes.pass(double(now) / freq, double(frames) / std::max(1, rate), c.sounding) > 0) {
        c.underruns = c.passes.underruns();
        c.lastDry = c.passes.lastDry();
    }
    c.sounding = mixer().Playing(-1) > 0;  // what the next buffer carries
    c.frames = frames;
    ++c.callbacks;
}

class MixerBackend : public AudioBackend {
public:
    MixerBackend() {
        mixer().ReserveChannels(1);
        mixer().SetPostMix(afterMix, &clock_);
    }
    ~MixerBackend() override {
        for (auto& worker : workers_) worker.wait();  // they decode with the device open
        mixer().SetPostMix(nullptr, nullptr);
        mixer().HaltChannel(-1);
        sounds_.clear();
        mixer().CloseAudio();
        mixer().Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void playMusic(const std::string& path, bool loop) override {
        // Decoding a whole piece of music takes a tenth of a second or more on a phone; the first
        // frame does not wait for it. Music asked for before that frame starts with the second
        // (or, in a page that fetches it later, once it is in): a page's audio waits for the first
        // touch anyway. A page shows a frame only once the code that drew it has returned, hence
        // not right after the first.
        bool wait = framesShown_ < 2 || queued_.count(path);
        if (soundPlatform()) wait = true;  // it decodes it, as soon as it is done with what it decodes now
        if (wait && sounds_.find(path) == sounds_.end()) {
            mixer().HaltChannel(kMusicChannel);
            pendingMusic_ = path, pendingLoop_ = loop;
            return;
        }
        pendingMusic_.clear();
        if (Mix_Chunk* c = sound(path, "music")) {
            mixer().Volume(kMusicChannel, MIX_MAX_VOLUME);
            mixer().PlayChannel(kMusicChannel, c, loop ? -1 : 0);
        }
    }
    void stopMusic() override {
        pendingMusic_.clear();
        mixer().HaltChannel(kMusicChannel);
    }
    void afterFrame(bool assetsIn) override {
        if (framesShown_ < 2) ++framesShown_;
        if (!page_.path.empty()) {
            stepPageDecode();
            return;
        }
        // Asked before taking: once the worker has ended, everything it decoded is taken now.
        bool busy = decodingInBackground();
        takeDecoded();
        if (busy) return;
        if (framesShown_ < 2) return;
        if (!pendingMusic_.empty()) {
            // A page may bring the music in after the first frame: it starts once it is here.
            if (!assetsIn && !readable(pendingMusic_)) return;
            if (soundPlatform()) {
                if (!startPageDecode(pendingMusic_, kMaxMusicSeconds)) {
                    // Not decoded there: decoded here, in this frame.
                    std::string path;
                    path.swap(pendingMusic_);
                    sound(path, "music");
                    playMusic(path, pendingLoop_);
                }
                return;
            }
            // With the effects, which go first: an effect played before it is in waits for its own
            // decoding, a millisecond or two, instead of being decoded on the game's thread. (Two
            // decoding threads do not help: SDL_mixer's decoders wait for each other.)
            std::vector<Job> files;
            if (assetsIn) addTheGamesSounds(files, pendingMusic_);
            files.push_back({pendingMusic_, kMaxMusicSeconds});
            start(std::move(files));
            return;
        }
        // Then every other sound that ships with the game, so that no effect is decoded on the
        // game's thread when it is first played.
        if (assetsIn && !soundsFetched_) {
            std::vector<Job> files;
            addTheGamesSounds(files);
            if (soundPlatform())
                for (const Job& f : files) pageEffects_.push_back(f.path);
            else if (!files.empty())
                start(std::move(files));
        }
        // One at a time, by the platform; one it cannot take is decoded when first played.
        while (!pageEffects_.empty()) {
            std::string next = std::move(pageEffects_.front());
            pageEffects_.pop_front();
            if (!sounds_.count(next) && startPageDecode(next, kMaxEffectSeconds)) break;
        }
    }
    bool decodingInBackground() const override {
        return std::any_of(workers_.begin(), workers_.end(), [](const std::future<void>& w) {
            return w.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
        });
    }

    int playEffect(const std::string& path, bool loop, float, float pan, float gain) override {
        // A sound not decoded yet waits for its decoding under way, if it is in it, rather than
        // being decoded beside it.
        if (!sounds_.count(path)) take(path);
        Mix_Chunk* c = sound(path, "sound");
        if (!c) return -1;
        Uint64 asked = SDL_GetPerformanceCounter(), none = 0;
        int channel = mixer().PlayChannel(-1, c, loop ? -1 : 0);
        if (channel < 0) return -1;
        // The channel is in the mix from the mixer's next pass on.
        clock_.pendingSince.compare_exchange_strong(none, asked);
        mixer().Volume(channel, int(std::clamp(gain, 0.f, 1.f) * MIX_MAX_VOLUME));
        int right = int(std::lround((std::clamp(pan, -1.f, 1.f) + 1) * 127.5f));
        mixer().SetPanning(channel, Uint8(255 - right), Uint8(right));
        return channel;
    }
    void stopEffect(int channel, const std::string& path) override {
        // The channel may have been given to another sound since (after a stop of them all).
        auto it = sounds_.find(path);
        if (channel < 0 || channel == kMusicChannel || it == sounds_.end()) return;
        if (it->second && mixer().Playing(channel) && mixer().GetChunk(channel) == it->second->chunk())
            mixer().HaltChannel(channel);
    }
    void stopAllEffects() override {
        for (int channel = 0; channel < kChannels; ++channel)
            if (channel != kMusicChannel) mixer().HaltChannel(channel);
    }

    AudioStats stats() const override {
        AudioStats s;
        s.rate = kRate;
        Uint16 format = 0;
        int channels = 0;
        mixer().QuerySpec(&s.rate, &format, &channels);
        s.bufferFrames = clock_.frames;
        s.callbacks = clock_.callbacks;
        s.underruns = clock_.underruns;
        s.lastUnderrunDry = clock_.lastDry;
        if (const SoundPlatform* platform = soundPlatform()) platform->underruns(s.underruns, s.lastUnderrunDry);
        s.effectLatencies = clock_.latencies;
        s.worstEffectLatency = clock_.worstLatency;
        s.meanEffectLatency = s.effectLatencies ? clock_.latencySum / double(s.effectLatencies) : 0;
        s.pageDecodes = pageDecodes_;
        s.musicPlaying = mixer().Playing(kMusicChannel) != 0;
        return s;
    }

private:
    Mix_Chunk* sound(const std::string& path, const char* what) {
        auto it = sounds_.find(path);
        if (it == sounds_.end()) {
            std::string problem;
            bool music = std::strcmp(what, "music") == 0;
            FrameThreadDecodes& here = frameThreadDecodes();
            ++here.sounds, here.lastSound = path;
            auto decoded = loadSound(path, music ? kMaxMusicSeconds : kMaxEffectSeconds, problem);
            return keep(path, std::move(decoded), what, problem);
        }
        return it->second ? it->second->chunk() : nullptr;
    }
    Mix_Chunk* keep(const std::string& path, std::unique_ptr<Sound> decoded, const char* what,
                    const std::string& problem) {
        auto& kept = sounds_[path];
        kept = std::move(decoded);
        if (!kept)
            warning(std::string("cannot play ") + what + " " + path + ": it " + problem);
        else
            mixer().VolumeChunk(kept->chunk(), MIX_MAX_VOLUME / kMixHeadroom);
        return kept ? kept->chunk() : nullptr;
    }
    std::unordered_map<std::string, std::unique_ptr<Sound>> sounds_;
    DeviceClock clock_;
    std::string pendingMusic_;  // asked for before the first frame (or while it decodes), played after it
    struct Decoded {
        std::unique_ptr<Sound> sound;
        std::string problem;
    };
    struct Job {
        std::string path;
        double maxSeconds;
    };
    // Every sound file beside the game not decoded yet (once a run), the smallest first: a tap's
    // click, the likeliest first effect, is among the shortest, and waits least.
    void addTheGamesSounds(std::vector<Job>& files, const std::string& except = {}) {
        if (soundsFetched_) return;
        soundsFetched_ = true;
        std::vector<std::pair<uintmax_t, std::string>> found;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(assetRoot(), ec)) {
            std::string ext = entry.path().extension().string();
            for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
            std::string path = assetPath(entry.path().filename().string());
            std::error_code sized;
            uintmax_t bytes = std::filesystem::file_size(path, sized);
            if ((ext == ".mp3" || ext == ".wav" || ext == ".ogg") && !sounds_.count(path) && !queued_.count(path) &&
                path != except)
                found.push_back({sized ? 0 : bytes, path});
        }
        std::sort(found.begin(), found.end());
        for (auto& [bytes, path] : found) files.push_back({path, kMaxEffectSeconds});
    }
    // Decodes the files on a thread of their own, one after another; each is ready to take as soon
    // as it is decoded.
    void start(std::vector<Job> files) {
        std::vector<std::promise<Decoded>> results(files.size());
        for (size_t i = 0; i < files.size(); ++i) {
            queued_.emplace(files[i].path, results[i].get_future());
            order_.push_back(files[i].path);
        }
        workers_.push_back(
            std::async(std::launch::async, [files = std::move(files), results = std::move(results)]() mutable {
                for (size_t i = 0; i < files.size(); ++i) {
                    Decoded d;
                    d.sound = loadSound(files[i].path, files[i].maxSeconds, d.problem);
                    results[i].set_value(std::move(d));
                }
                SDL_TLSCleanup();  // SDL keeps an error message for each thread that set one; this one ends
            }));
    }
    // Keeps a queued file's sound, waiting for its decoding if need be; starts the music it is.
    // The path is a copy: taking it drops the queue's own.
    void take(std::string path) {
        auto it = queued_.find(path);
        if (it == queued_.end()) return;
        Decoded d = it->second.get();
        queued_.erase(it);
        order_.erase(std::find(order_.begin(), order_.end(), path));
        bool music = path == pendingMusic_;
        // A sound that fails here is reported when the game plays it, if it ever does.
        if (!d.sound && !music) return;
        keep(path, std::move(d.sound), music ? "music" : "sound", d.problem);
        if (music) playMusic(path, pendingLoop_);
    }
    // Keeps the sounds decoded so far, in the order they were queued, and lets the workers that
    // have ended go.
    void takeDecoded() {
        std::vector<std::string> ready;
        for (const std::string& path : order_)
            if (queued_.at(path).wait_for(std::chrono::seconds(0)) == std::future_status::ready) ready.push_back(path);
        for (const std::string& path : ready) take(path);
        std::erase_if(workers_, [](const std::future<void>& w) {
            return w.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        });
    }
    // A sound the platform decodes, then copied out a slice a frame.
    struct PageDecode {
        std::string path;  // empty: none under way
        int job = 0, channels = 2, rate = 0;
        long frames = 0, copied = 0;  // frames 0: still decoding
        double maxSeconds = 0;
        std::unique_ptr<Sound> sound;
        std::optional<Mp3Gapless> tag;
    };
    PageDecode page_;
    std::deque<std::string> pageEffects_;  // the game's effects, for the platform to decode in turn
    // False, with nothing started, where the platform cannot take it: a mixer format other than
    // 16-bit mono or stereo, a platform without a decoder, a file that may not be decoded (which
    // the decoding here then reports).
    bool startPageDecode(const std::string& path, double maxSeconds) {
        int rate = 0, channels = 0;
        Uint16 format = 0;
        SoundPlatform* platform = soundPlatform();
        if (!platform || !mixer().QuerySpec(&rate, &format, &channels) || format != AUDIO_S16SYS || channels < 1 ||
            channels > 2)
            return false;
        SoundFile file = readSoundFile(path, maxSeconds);
        if (!file.problem.empty()) return false;
        const auto* bytes = reinterpret_cast<const uint8_t*>(file.bytes.data());
        int job = platform->startDecode(bytes, int(file.bytes.size()), rate);
        if (!job) return false;
        page_ = PageDecode{.path = path,
                           .job = job,
                           .channels = channels,
                           .rate = rate,
                           .maxSeconds = maxSeconds,
                           .sound = std::make_unique<Sound>(),
                           .tag = readLameTag(bytes, file.bytes.size())};
        return true;
    }
    void stepPageDecode() {
        if (!page_.frames) {
            long length = soundPlatform()->decodedLength(page_.job);
            if (length == 0) return;
            if (length < 0) {
                // The platform would not decode it: decoded here, as without it.
                soundPlatform()->endDecode(page_.job);
                std::string path = page_.path;
                page_ = {};
                if (path == pendingMusic_) {
                    sound(path, "music");
                    playMusic(path, pendingLoop_);
                }
                return;
            }
            page_.frames = std::min(length, long((page_.maxSeconds + 1) * page_.rate));
            page_.sound->pageSamples.reset(new Uint8[size_t(page_.frames) * size_t(page_.channels) * 2]);
        }
        int count = int(std::min<long>(kPageSliceFrames, page_.frames - page_.copied));
        soundPlatform()->copyDecoded(
            page_.job,
            reinterpret_cast<int16_t*>(page_.sound->pageSamples.get()) + size_t(page_.copied) * size_t(page_.channels),
            page_.channels, int(page_.copied), count);
        page_.copied += count;
        if (page_.copied < page_.frames) return;
        soundPlatform()->endDecode(page_.job);
        PageDecode done = std::move(page_);
        page_ = {};
        ++pageDecodes_;
        Sound& sound = *done.sound;
        const size_t frameBytes = size_t(done.channels) * 2;
        sound.decoded.reset(mixer().QuickLoad_RAW(sound.pageSamples.get(), Uint32(size_t(done.frames) * frameBytes)));
        cutToTag(sound, done.tag, frameBytes, done.rate);
        // An effect played meanwhile was decoded here; the one playing stays.
        if (sounds_.count(done.path)) return;
        const bool music = done.path == pendingMusic_;
        keep(done.path, sound.decoded ? std::move(done.sound) : nullptr, music ? "music" : "sound",
             std::string("cannot be decoded (") + SDL_GetError() + ")");
        if (music) playMusic(done.path, pendingLoop_);
    }
    long pageDecodes_ = 0;
    std::vector<std::future<void>> workers_;                        // each decodes its files in turn
    std::unordered_map<std::string, std::future<Decoded>> queued_;  // what the workers decode or have decoded
    std::vector<std::string> order_;                                // queued_'s files in the order queued
    bool soundsFetched_ = false;
    bool pendingLoop_ = false;
    int framesShown_ = 0;  // counted up to 2
};

}  // namespace

void setSoundPlatform(SoundPlatform* platform) {
    platformSound() = platform;
}
SoundPlatform* soundPlatform() {
    return platformSound();
}

std::unique_ptr<AudioBackend> makeMixerBackend() {
    std::string problem;
    if (!mixerLibrary(&problem)) {
        warning("no sound: " + problem);
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        warning(std::string("no audio: ") + SDL_GetError());
        return nullptr;
    }
    // SDL picks its sample converters when it first builds a conversion, without a lock; left to
    // the device's thread and the first decoding racing each other, a decoder sometimes found
    // none ("No conversion from source format to float available") and the music did not play.
    SDL_AudioCVT warmUp;
    SDL_BuildAudioCVT(&warmUp, AUDIO_S16SYS, 2, kRate, AUDIO_F32SYS, 2, kRate);
    if ((mixer().Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) warning(std::string("no MP3 decoder: ") + SDL_GetError());
    int frames = soundPlatform() ? soundPlatform()->bufferFrames() : kBufferFrames;
    if (mixer().OpenAudio(kRate, MIX_DEFAULT_FORMAT, 2, frames) != 0) {
        warning(std::string("no audio device: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    mixer().AllocateChannels(kChannels);
    return std::make_unique<MixerBackend>();
}

}  // namespace eng

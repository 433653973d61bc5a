// Background music and sound effects. Every call is written to the trace, then handed to the
// backend: SDL_mixer in a window, nothing in headless play. A file that will not play is reported
// once and the game goes on silently.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace eng {

// What the output device has done so far; zeros without one.
struct AudioStats {
    int rate = 0, bufferFrames = 0;
    long callbacks = 0;
    long underruns = 0;          // times the device ran dry while something sounded (see audio_clock.h)
    double lastUnderrunDry = 0;  // how long, in seconds, it was dry the last time
    // From a call that starts an effect to the end of the mixer's pass that mixed its first samples.
    long effectLatencies = 0;
    double worstEffectLatency = 0, meanEffectLatency = 0;
    long pageDecodes = 0;  // in a page: sounds the browser decoded, off the page's thread
    bool musicPlaying = false;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
    virtual void stopAllEffects() = 0;
    // Stops the effect that playEffect gave `handle` for, if that file still plays there.
    virtual void stopEffect(int handle, const std::string& path) { (void)handle, (void)path; }
    virtual AudioStats stats() const { return {}; }
    // Called once a frame is on the screen: room for work that need not hold that frame up.
    // `assetsIn` is false while the files past the first ones are still on their way (a page).
    virtual void afterFrame(bool assetsIn) { (void)assetsIn; }
    // True while a sound is being decoded away from the game's thread (the next frame after it
    // ends takes it).
    virtual bool decodingInBackground() const { return false; }
};

class Audio {
public:
    static Audio& instance();
    void setBackend(std::unique_ptr<AudioBackend> backend) {
        backend_ = std::move(backend);
        deviceTraced_ = false, underrunsTraced_ = 0;
        opener_ = nullptr, openerReady_ = nullptr, waitingMusic_.reset();
    }
    // The backend is made by `open` once the first frame is on the screen (at afterFrame), so that
    // the frame waits neither for the sound library nor for the device; with `ready`, at the end
    // of the first frame from then on for which ready() says that open() would not wait (its
    // first call may start what open needs, off this thread). Until then the music asked for is
    // kept and starts as the backend comes; an effect makes the backend at once. What is traced
    // does not change.
    void setBackendAfterFirstFrame(std::function<std::unique_ptr<AudioBackend>()> open,
                                   std::function<bool()> ready = {}) {
        setBackend(nullptr);
        opener_ = std::move(open), openerReady_ = std::move(ready);
    }
    // True while setBackendAfterFirstFrame's backend has not been made yet.
    bool backendComing() const { return opener_ != nullptr; }
    AudioBackend* backend() const { return backend_.get(); }

    void playBackgroundMusic(const std::string& file, bool loop = true);
    // Stops the music but keeps its data loaded for the next start.
    void stopBackgroundMusic();
    int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f, float gain = 1.0f);
    void stopAllEffects();
    // Stops one looping effect that playEffect started (its id), if it still plays: a loop that
    // belongs to a gesture ends with it, leaving every other effect sounding.
    void stopEffect(int id);
    // Whether a looping effect still plays (not stopped by either call).
    bool isPlaying(int id) const { return loops_.count(id) != 0; }
    // Called once a frame: traces the output device once it runs ("audio_device"), and each
    // underrun ("audio_underrun"), so that a run in the window shows whether sound ran dry.
    void poll();
    // Called once a frame is on the screen (see AudioBackend::afterFrame).
    void afterFrame(bool assetsIn = true) {
        if (opener_ && (!openerReady_ || openerReady_())) openBackend();
        if (backend_) backend_->afterFrame(assetsIn);
    }

private:
    void openBackend();
    std::unique_ptr<AudioBackend> backend_;
    std::function<std::unique_ptr<AudioBackend>()> opener_;
    std::function<bool()> openerReady_;
    struct Music {
        std::string path;
        bool loop;
    };
    std::optional<Music> waitingMusic_;  // asked for while the backend was coming
    int nextId_ = 1;
    struct Loop {
        std::string file;
        int handle;
    };
    std::map<int, Loop> loops_;  // the looping effects playing, by id
    bool deviceTraced_ = false;
    long underrunsTraced_ = 0;
};

// SDL_mixer output. Returns null (after one warning) when the library cannot be loaded or no
// audio device can be opened.
std::unique_ptr<AudioBackend> makeMixerBackend();

}  // namespace eng

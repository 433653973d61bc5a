/*
 * Traces sound requests and forwards them to the backend, which may be made late by an opener.
 * Until then only the latest music request is kept, while an effect opens the backend at once.
 * Looping effects are remembered by id so that they can be stopped singly.
 */
#include "engine/audio/audio.h"

#include <cmath>

#include "engine/assets/texture.h"
#include "engine/diag/trace.h"

namespace eng {

Audio& Audio::instance() {
    static Audio audio;
    return audio;
}

void Audio::playBackgroundMusic(const std::string& file, bool loop) {
    Trace::instance().emit("music", {{"file", file}, {"loop", loop}});
    if (backend_)
        backend_->playMusic(assetPath(file), loop);
    else if (opener_)
        waitingMusic_ = Music{assetPath(file), loop};
}

void Audio::stopBackgroundMusic() {
    Trace::instance().emit("music_stop");
    waitingMusic_.reset();
    if (backend_) backend_->stopMusic();
}

int Audio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    Trace::instance().emit("effect", {{"file", file}, {"loop", loop}, {"pitch", pitch}, {"pan", pan}, {"gain", gain}});
    int id = nextId_++;
    if (opener_) openBackend();
    int handle = backend_ ? backend_->playEffect(assetPath(file), loop, pitch, pan, gain) : -1;
    // Recorded even without a backend (handle -1), so isPlaying answers the same in a silent run.
    if (loop) loops_[id] = {file, handle};
    return id;
}

void Audio::openBackend() {
    auto open = std::move(opener_);
    // Both members are moved out first because setBackend clears them; otherwise the waiting music
    // would be lost.
    std::optional<Music> music = std::move(waitingMusic_);
    setBackend(open());
    if (backend_ && music) backend_->playMusic(music->path, music->loop);
}

void Audio::poll() {
    if (!backend_) return;
    AudioStats s = backend_->stats();
    if (!deviceTraced_ && s.callbacks > 0) {
        deviceTraced_ = true;
        Trace::instance().emit("audio_device", {{"rate", s.rate}, {"buffer", s.bufferFrames}});
    }
    // Several underruns between two polls give one trace line with the running total. Dry time is
    // rounded to a tenth of a millisecond: 0.01234 s becomes 12.3.
    if (s.underruns > underrunsTraced_) {
        underrunsTraced_ = s.underruns;
        Trace::instance().emit("audio_underrun",
                               {{"count", s.underruns}, {"dry_ms", std::round(s.lastUnderrunDry * 1e4) / 10}});
    }
}

void Audio::stopAllEffects() {
    Trace::instance().emit("effects_stop");
    loops_.clear();
    if (backend_) backend_->stopAllEffects();
}

void Audio::stopEffect(int id) {
    auto it = loops_.find(id);
    // Ids of one-shot effects, and of loops already stopped, are not in the map and leave no
    // trace.
    if (it == loops_.end()) return;
    Trace::instance().emit("effect_stop", {{"file", it->second.file}});
    if (backend_) backend_->stopEffect(it->second.handle, assetPath(it->second.file));
    loops_.erase(it);
}

}  // namespace eng

/*
 * Writes each sound request to the trace, then passes it to the backend if there is one, with the
 * file name resolved by assetPath. The trace is thus the same with or without a backend.
 */
#include "engine/audio.h"

#include "engine/texture.h"
#include "engine/trace.h"

namespace eng {

Audio& Audio::instance() {
    static Audio audio;
    return audio;
}

void Audio::playBackgroundMusic(const std::string& file, bool loop) {
    Trace::instance().emit("music", {{"file", file}, {"loop", loop}});
    if (backend_) backend_->playMusic(assetPath(file), loop);
}

void Audio::stopBackgroundMusic() {
    Trace::instance().emit("music_stop");
    if (backend_) backend_->stopMusic();
}

int Audio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    Trace::instance().emit("effect", {{"file", file}, {"loop", loop}, {"pitch", pitch}, {"pan", pan}, {"gain", gain}});
    // Ids come from this counter, not from the backend, so they advance equally in silent runs.
    int id = nextId_++;
    if (backend_) backend_->playEffect(assetPath(file), loop, pitch, pan, gain);
    return id;
}

void Audio::stopAllEffects() {
    Trace::instance().emit("effects_stop");
    if (backend_) backend_->stopAllEffects();
}

}  // namespace eng

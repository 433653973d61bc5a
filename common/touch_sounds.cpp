/*
 * Plays touch effects only while the option is on, and keeps a loop going by resetting a stillness
 * clock.
 */
#include "common/touch_sounds.h"

#include "engine/audio/audio.h"
#include "engine/runtime/child_options.h"

namespace touch_sounds {

bool on() {
    return eng::childOptions().touchSounds;
}

void play(const char* file) {
    if (on()) eng::Audio::instance().playEffect(file);
}

}  // namespace touch_sounds

bool MotionLoop::sounding() const {
    return id_ && eng::Audio::instance().isPlaying(id_);
}

void MotionLoop::moved() {
    // Reset even when the loop already sounds, which is what keeps it alive.
    still_ = 0;
    if (!touch_sounds::on() || sounding()) return;
    id_ = eng::Audio::instance().playEffect(file_, true);
}

void MotionLoop::stop() {
    if (id_) eng::Audio::instance().stopEffect(id_);
    id_ = 0;
}

void MotionLoop::update(double dt) {
    if (!id_) return;
    still_ += dt;
    // With steps of 0.1 s, the second without a move stops it.
    if (still_ >= kStillSeconds) stop();
}

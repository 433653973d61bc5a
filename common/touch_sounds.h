// The sounds a child hears for the touches the design leaves silent (--touch-sounds, part of
// --family): a soft loop while something moves under the finger, and a sound for a tap or a shake.
// Off, none of these calls makes a sound, so the design's own sounds are all there is.
#pragma once

#include <memory>

#include "engine/scene/node.h"

namespace touch_sounds {

bool on();
// A one-shot effect, only when touch sounds are on.
void play(const char* file);

}  // namespace touch_sounds

// A loop that sounds while the finger moves something that does work (the rolling pin over the
// dough, the mixer in the dish) and stops once it has not moved for a moment, or at stop().
// A node of the stage, so that it counts the stillness in game time and ends with the scene.
class MotionLoop : public eng::Node {
public:
    // How long the finger may rest before the loop stops: longer than the gap between two of a
    // moving finger's touch events, short enough that a stop is heard as the stop.
    static constexpr double kStillSeconds = 0.15;
    static std::unique_ptr<MotionLoop> create(const char* file) {
        return std::unique_ptr<MotionLoop>(new MotionLoop(file));
    }
    // A move that did work: starts the loop if it is silent, and keeps it going.
    void moved();
    void stop();
    bool sounding() const;

    void update(double dt) override;
    const char* kind() const override { return "motion_loop"; }

private:
    explicit MotionLoop(const char* file) : file_(file) {}
    const char* file_;
    int id_ = 0;
    double still_ = 0;
};

#include "engine/platform/frame_pacer.h"

#include <SDL.h>

#include <chrono>
#include <thread>

namespace eng {

FramePacer::FramePacer(std::function<double()> now, std::function<void(double)> sleep)
    : now_(std::move(now)), sleep_(std::move(sleep)) {}

void FramePacer::start() {
    due_ = now_();
}

void FramePacer::waitForNext(double interval) {
    due_ += interval;
    double now = now_();
    if (now > due_ + interval) {
        due_ = now;
        return;
    }
    // A rest may end a little early or late; it is measured again, and only what is left waited
    // for, down to a twentieth of a millisecond (what a rest of the system's overshoots anyway).
    constexpr double kCloseEnough = 50e-6;
    for (double left = due_ - now; left > kCloseEnough; left = due_ - now_()) sleep_(left);
}

FramePacer performanceCounterPacer() {
    const double freq = double(SDL_GetPerformanceFrequency());
    return FramePacer([freq] { return double(SDL_GetPerformanceCounter()) / freq; },
                      [](double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); });
}

const PlayOp* ScriptClock::nextDue() {
    // Half a frame's leeway: a step waits for no frame whose end lies nearer its time.
    constexpr double kFrame = 1.0 / 60;
    while (next_ < ops_.size() && due_ <= time_ + kFrame / 2) {
        const PlayOp& op = ops_[next_];
        if (op.kind != PlayOp::Frames) {
            // Quit stays: every later ask answers it again.
            if (op.kind != PlayOp::Quit) ++next_;
            return &op;
        }
        due_ += double(op.frames) * kFrame;
        ++next_;
    }
    return nullptr;
}

}  // namespace eng

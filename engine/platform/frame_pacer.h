// Frames held to an interval on average, and a play script followed in game time.
// The pacer gives each frame a due time one interval after the last one's due time, not after its
// end, and waits on the clock itself, not a count of whole milliseconds, so rests cut short never
// add up. Where the present waits for the display's refresh (vsync), the due time has passed by
// the time the pacer is asked, and it waits for nothing.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "engine/platform/runner_common.h"

namespace eng {

class FramePacer {
public:
    // `now` reads a monotonic clock in seconds; `sleep` rests for about that many seconds.
    FramePacer(std::function<double()> now, std::function<void(double)> sleep);
    // The loop's first frame starts now.
    void start();
    // Waits until the next frame is due, `interval` seconds after the last one was. A loop more
    // than one interval behind does not hurry to catch up: the schedule starts again from now.
    void waitForNext(double interval);

private:
    std::function<double()> now_;
    std::function<void(double)> sleep_;
    double due_ = 0;
};

// The pacer on SDL's performance counter, resting on the system's sleep.
FramePacer performanceCounterPacer();

// A script's steps in the game time the frames have played: a step is taken before the frame
// nearest its time (the frames before it at 1/60 s each), at any frame rate.
class ScriptClock {
public:
    explicit ScriptClock(std::vector<PlayOp> ops = {}) : ops_(std::move(ops)) {}
    bool empty() const { return ops_.empty(); }
    // The next step due before the frame about to be played (never a Frames step); null when none is.
    const PlayOp* nextDue();
    // The frame just played took `dt` seconds of game time.
    void played(double dt) { time_ += dt; }

private:
    std::vector<PlayOp> ops_;
    size_t next_ = 0;
    double time_ = 0, due_ = 0;
};

}  // namespace eng

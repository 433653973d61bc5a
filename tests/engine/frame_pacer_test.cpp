// The window loop's pacing and its script's clock, on simulated time.
#include "engine/platform/frame_pacer.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace eng;

namespace {

// A clock that moves only when the loop works or rests; a rest may end late or early.
struct SimulatedTime {
    // Only differences from a remembered moment are checked, so the starting value has no effect
    // on the results.
    double now = 100.0;
    // A rest lasts `restScale` times what was asked, and `restLate` seconds more.
    double restScale = 1, restLate = 0;
    long rests = 0;
    // Both callbacks hold this object's address, so it must outlive the pacer and stay where it
    // is. They read the rest settings at each call, so a change made later still takes effect.
    FramePacer pacer() {
        return FramePacer([this] { return now; },
                          [this](double s) {
                              ++rests;
                              now += s * restScale + restLate;
                          });
    }
};

struct PaceCase {
    const char* name;
    // Must stay below 1/60 s, or no pacing could reach the rate the test expects.
    double work;                 // seconds of work a frame
    double restScale, restLate;  // how each rest misses
};

class Pacing : public ::testing::TestWithParam<PaceCase> {};

TEST_P(Pacing, HoldsSixtyFramesASecondOnAverage) {
    SimulatedTime time;
    time.restScale = GetParam().restScale, time.restLate = GetParam().restLate;
    FramePacer pacer = time.pacer();
    pacer.start();
    double first = time.now;
    const int frames = 600;
    for (int i = 0; i < frames; ++i) {
        // At 0.0123 s of work, about 0.0044 s of a 0.0167 s frame is left to rest.
        time.now += GetParam().work;
        pacer.waitForNext(1.0 / 60);
    }
    // Whatever a single rest misses, the frames come at 60.0 a second over ten seconds.
    double rate = frames / (time.now - first);
    // Misses must not add up: 0.0007 s lost in each of 600 frames would stretch 10 s to 10.42 s, a
    // rate of about 57.6. The tolerance allows under 2 ms of drift over the whole run.
    EXPECT_NEAR(rate, 60.0, 0.01) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Loops, Pacing,
                         ::testing::Values(PaceCase{"idle", 0.0, 1, 0}, PaceCase{"busy", 0.0123, 1, 0},
                                           PaceCase{"rests end late", 0.004, 1, 0.0007},
                                           PaceCase{"rests end early", 0.004, 0.4, 0}),
                         [](const auto& info) {
                             // GoogleTest takes only letters, digits and underscores in a
                             // parameter's name, so "rests end late" becomes "rests_end_late".
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (c == ' ') c = '_';
                             return n;
                         });

TEST(Pacing, ALateFrameIsNotMadeUpForWithABurst) {
    SimulatedTime time;
    FramePacer pacer = time.pacer();
    pacer.start();
    time.now += 0.2;  // one frame that took twelve frames' time
    // This wait takes in the lateness; the next one must again last a full frame. Held to the old
    // schedule, the pacer would return at once for several frames.
    pacer.waitForNext(1.0 / 60);
    double after = time.now;
    pacer.waitForNext(1.0 / 60);
    EXPECT_NEAR(time.now - after, 1.0 / 60, 1e-9);
}

// Waits are written in sixtieths of a second: 1.5 s becomes 90 frames. The one-frame wait after
// each tap puts taps 91 frames apart, and the closing Quit is what ends the loops that play the
// script.
std::vector<PlayOp> tapsEvery(double seconds, int taps) {
    std::vector<PlayOp> ops;
    for (int i = 0; i < taps; ++i) {
        ops.push_back({PlayOp::Frames, 0, 0, 0, 0, 0, false, std::lround(seconds * 60), {}});
        ops.push_back({PlayOp::Touch, 0, 0, float(i), 0, 0, false, 0, {}});
        ops.push_back({PlayOp::Frames, 0, 0, 0, 0, 0, false, 1, {}});
    }
    ops.push_back({PlayOp::Quit, 0, 0, 0, 0, 0, false, 0, {}});
    return ops;
}

// Frames of these game times, over and over.
struct RateCase {
    const char* name;
    // Must not be empty: the test takes a remainder by its size and reads its largest element.
    std::vector<double> steps;
};

class ScriptInGameTime : public ::testing::TestWithParam<RateCase> {};

TEST_P(ScriptInGameTime, EachStepIsTakenInTheFrameNearestItsTime) {
    const int taps = 40;
    ScriptClock script(tapsEvery(1.5, taps));
    std::vector<double> takenAt;
    double gameTime = 0;
    bool quit = false;
    // The bound only stops a script that never reaches Quit; 40 taps take about 61 s of game time,
    // some 4000 frames at the fastest rate here.
    for (long frame = 0; frame < 100000 && !quit; ++frame) {
        // Asks until nothing more is due, since one long frame may make several steps due. Waits
        // must not be handed out here, or they would be counted as taps.
        while (const PlayOp* op = script.nextDue()) {
            if (op->kind == PlayOp::Quit) {
                quit = true;
                break;
            }
            takenAt.push_back(gameTime);
        }
        const auto& steps = GetParam().steps;
        double dt = steps[size_t(frame) % steps.size()];
        // The script and the test's own clock advance by the same step, after the frame's due
        // steps are taken, so a tap is timed at the start of its frame.
        script.played(dt);
        gameTime += dt;
    }
    ASSERT_TRUE(quit);
    ASSERT_EQ(takenAt.size(), size_t(taps));
    for (int i = 0; i < taps; ++i) {
        // The i-th tap was written for 1.5 s after the frame following the last one.
        double written = (i + 1) * 1.5 + i / 60.0;
        double longest = *std::max_element(GetParam().steps.begin(), GetParam().steps.end());
        // A tap may miss its written time by up to the longest frame of the case, 0.02 s for
        // "uneven" and 0.06 s for "late frames".
        EXPECT_NEAR(takenAt[size_t(i)], written, std::max(1.0 / 120, longest) + 1e-9)
            << GetParam().name << ", tap " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, ScriptInGameTime,
                         ::testing::Values(RateCase{"sixty", {1.0 / 60}}, RateCase{"fast", {1.0 / 61.2}},
                                           RateCase{"faster", {1.0 / 65}}, RateCase{"slow", {1.0 / 58}},
                                           RateCase{"uneven", {1.0 / 50, 1.0 / 75, 1.0 / 60, 1.0 / 90}},
                                           RateCase{"late frames", {0.06}}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (c == ' ') c = '_';
                             return n;
                         });

TEST(ScriptInGameTime, AtSixtyFramesASecondStepsFallOnTheFramesTheyCount) {
    ScriptClock script(tapsEvery(0.5, 20));
    std::vector<long> framesAt;
    for (long frame = 0; frame < 2000; ++frame) {
        const PlayOp* op = script.nextDue();
        if (op && op->kind == PlayOp::Quit) break;
        if (op) framesAt.push_back(frame);
        // A wait follows each tap, so a second step in the same frame would mean that wait was
        // skipped.
        ASSERT_EQ(script.nextDue(), nullptr);
        script.played(1.0 / 60);
    }
    ASSERT_EQ(framesAt.size(), 20u);
    // 30 frames come before the first tap, then 1 + 30 between taps: frames 30, 61, 92 and so on
    // to 619.
    for (size_t i = 0; i < framesAt.size(); ++i) EXPECT_EQ(framesAt[i], long(30 + i * 31));
}

}  // namespace

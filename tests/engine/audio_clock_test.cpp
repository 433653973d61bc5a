// Underrun counting from the device's passes, on made-up timings: a healthy device is never
// counted, however its passes drift ahead; a pass late by more than the queued buffer while
// sound plays is, even after hours of a dummy driver running ahead.
#include "engine/audio/audio_clock.h"

#include <gtest/gtest.h>

#include <vector>

using namespace eng;

namespace {

constexpr double kBuffer = 512.0 / 44100;  // 11.6 ms

struct Timing {
    const char* name;
    double interval;  // seconds between passes of the healthy device
    int passes;       // before the stall
    double stall;     // extra delay of one pass (0: none)
    bool sounding;    // sound playing through the stall
    long underruns;
    double dry;  // how long the device was dry, if counted
};

class Underruns : public ::testing::TestWithParam<Timing> {};

TEST_P(Underruns, AreCountedOnlyWhenTheQueuedBufferRanOutWhileSoundPlayed) {
    const Timing& t = GetParam();
    UnderrunClock clock;
    // SDL's start: two passes at once fill the buffer playing and the one queued behind it.
    double now = 1.0;
    clock.pass(now, kBuffer, true);
    clock.pass(now, kBuffer, true);
    for (int i = 0; i < t.passes; ++i) clock.pass(now += t.interval, kBuffer, true);
    // One pass `stall` seconds after its time.
    double dry = clock.pass(now += t.interval + t.stall, kBuffer, t.sounding);
    // And on at the healthy pace again: the device starts afresh after the stall.
    for (int i = 0; i < 100; ++i) clock.pass(now += t.interval, kBuffer, true);
    EXPECT_EQ(clock.underruns(), t.underruns);
    EXPECT_NEAR(dry, t.dry, 1e-9);
    if (t.underruns) {
        EXPECT_NEAR(clock.lastDry(), t.dry, 1e-9);
    }
}

// A device paced exactly, and SDL's dummy driver, whose passes come every 11 ms for 11.6 ms of
// sound and so run ahead by half a millisecond a pass (two minutes: over 5 s ahead). A stall
// beyond the queued buffer counts, by what it overran; a device that asked early had that much
// more queued.
INSTANTIATE_TEST_SUITE_P(Timings, Underruns,
                         ::testing::Values(Timing{"steady", kBuffer, 1000, 0, true, 0, 0},
                                           Timing{"steadyJitter", kBuffer, 1000, 0.9 * kBuffer, true, 0, 0},
                                           Timing{"steadyStall", kBuffer, 1000, kBuffer + 0.030, true, 1, 0.030},
                                           Timing{"stallInSilence", kBuffer, 1000, 0.5, false, 0, 0},
                                           Timing{"dummyAhead", 0.011, 10000, 0, true, 0, 0},
                                           Timing{"dummyAheadStall", 0.011, 10000, 2 * kBuffer - 0.011 + 0.030, true, 1,
                                                  0.030}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

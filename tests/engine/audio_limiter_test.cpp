// The mixer's output stage: a sound alone comes back at its own level, a pile never clips, and
// the gain recovers once the pile is over.
#include "engine/audio/audio_limiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kRate = 44100;

// `seconds` of a stereo sine at `level` of full scale, as SDL_mixer leaves `voices` of it summed
// at 1/kMixHeadroom each.
std::vector<int16_t> mixed(double seconds, double level, int voices) {
    std::vector<int16_t> out(size_t(seconds * kRate) * 2);
    for (size_t i = 0; i < out.size(); ++i) {
        int one = int(std::lround(std::sin(2 * M_PI * 440 * double(i / 2) / kRate) * level * 32767));
        out[i] = int16_t(std::clamp(voices * (one * 8 / 128), -32768, 32767));
    }
    return out;
}

int peak(const std::vector<int16_t>& s, size_t from = 0) {
    int p = 0;
    for (size_t i = from; i < s.size(); ++i) p = std::max(p, std::abs(int(s[i])));
    return p;
}

TEST(SoftLimiter, ASoundAloneKeepsItsLevel) {
    eng::SoftLimiter limiter(kRate, 2);
    auto s = mixed(0.5, 0.85, 1);
    limiter.process(s.data(), s.size() / 2);
    EXPECT_NEAR(peak(s), 0.85 * 32767, eng::kMixHeadroom);
    EXPECT_FLOAT_EQ(limiter.gain(), 1.f);
}

TEST(SoftLimiter, APileOfFullLevelSoundsNeverClips) {
    for (int voices : {2, 3, 8, eng::kMixHeadroom}) {
        eng::SoftLimiter limiter(kRate, 2);
        auto s = mixed(0.5, 1.0, voices);
        limiter.process(s.data(), s.size() / 2);
        EXPECT_LE(peak(s), int(0.89 * 32767) + 1) << voices << " voices";
        EXPECT_GT(peak(s), int(0.8 * 32767)) << voices << " voices: turned down too far";
    }
}

TEST(SoftLimiter, TheGainComesBackOnceThePileIsOver) {
    eng::SoftLimiter limiter(kRate, 2);
    auto loud = mixed(0.2, 1.0, 8);
    limiter.process(loud.data(), loud.size() / 2);
    EXPECT_LT(limiter.gain(), 0.2f);
    auto quiet = mixed(1.0, 0.5, 1);
    limiter.process(quiet.data(), quiet.size() / 2);
    EXPECT_GT(limiter.gain(), 0.99f);
    // The last half second is the quiet sound at its own level again.
    EXPECT_NEAR(peak(quiet, quiet.size() / 2), 0.5 * 32767, 0.01 * 32767);
}

}  // namespace

// The mixer's output stage. SDL_mixer adds channels in 16-bit integers and saturates each
// addition, so stacked effects clip inside the sum. Every channel is therefore mixed at
// 1/kMixHeadroom of its level (no sum of the mixer's channels can then saturate), and this stage
// gives the level back and, above a threshold, turns the gain down smoothly: a sound alone comes
// out as loud as it would unlimited, a pile of them never reaches full scale.
#pragma once

#include <cstddef>
#include <cstdint>

namespace eng {

// The mixer's channel count: one channel in kMixHeadroom can then never saturate the sum.
constexpr int kMixHeadroom = 16;

class SoftLimiter {
public:
    // `threshold` is the loudest output sample, as a share of full scale; the gain comes back
    // up with a time constant of `release` seconds once the peaks are gone.
    SoftLimiter(int rate, int channels, float threshold = 0.89f, float release = 0.08f);
    // Multiplies interleaved samples, mixed at 1/kMixHeadroom, back up, limited in place.
    void process(int16_t* samples, size_t frames);
    float gain() const { return gain_; }

private:
    int channels_;
    float threshold_;
    float recover_;  // per sample, the share of the way back to unity gain
    float gain_ = 1;
};

}  // namespace eng

#include "engine/audio/audio_limiter.h"

#include <algorithm>
#include <cmath>

namespace eng {

SoftLimiter::SoftLimiter(int rate, int channels, float threshold, float release)
    : channels_(std::max(1, channels)),
      threshold_(threshold),
      recover_(1.f - std::exp(-1.f / (std::max(1, rate) * release))) {}

void SoftLimiter::process(int16_t* samples, size_t frames) {
    const float scale = float(kMixHeadroom) / 32768.f;
    for (size_t f = 0; f < frames; ++f) {
        int16_t* frame = samples + f * size_t(channels_);
        float peak = 0;
        for (int c = 0; c < channels_; ++c) peak = std::max(peak, std::fabs(frame[c] * scale));
        // Gain falls at once to what keeps this frame under the threshold (no sample ever passes
        // it) and climbs back slowly, so the turning down is heard as a swell, not as distortion.
        gain_ += (1.f - gain_) * recover_;
        if (peak * gain_ > threshold_) gain_ = threshold_ / peak;
        for (int c = 0; c < channels_; ++c)
            frame[c] = int16_t(std::lround(std::clamp(frame[c] * scale * gain_, -1.f, 1.f) * 32767.f));
    }
}

}  // namespace eng

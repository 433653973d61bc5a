#include "tools/gen/loudness.h"

#include <algorithm>
#include <cmath>

namespace gen {
namespace {

// A second order filter with coefficients already divided by a0. z1 and z2 carry its memory
// between samples, so each signal needs its own fresh filter, fed in order.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;
    double step(double x) {
        double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The K-weighting's two stages at any sample rate: a high shelf of +4 dB above about 1.7 kHz
// (the head's effect) and a high pass at 38 Hz.
Biquad shelf(int rate) {
    const double f0 = 1681.974450955533, gain = 3.999843853973347, q = 0.7071752369554196;
    // The tangent makes the corner land on f0 at the given rate. Low tones pass unchanged and the
    // highest are multiplied by vh, about 1.585.
    const double k = std::tan(M_PI * f0 / rate), vh = std::pow(10.0, gain / 20), vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0, 2 * (k * k - 1) / a0,
            (1 - k / q + k * k) / a0};
}

Biquad highPass(int rate) {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(M_PI * f0 / rate), a0 = 1 + k / q + k * k;
    // The first three coefficients add up to 0, so a constant offset is removed.
    return {1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}

double lufs(double meanSquare) {
    // The floor keeps silence from reaching log10(0); it gives about -300.7 instead.
    return -0.691 + 10 * std::log10(std::max(meanSquare, 1e-30));
}

}  // namespace

double integratedLoudness(const std::vector<float>& mono, int rate) {
    Biquad a = shelf(rate), b = highPass(rate);
    const size_t hop = size_t(rate) / 10, block = 4 * hop;
    // Squares summed per 100 ms; a block is four of them.
    std::vector<double> quarters(mono.size() / hop, 0.0);
    // Samples after the last full 100 ms are left out.
    for (size_t i = 0; i < quarters.size() * hop; ++i) {
        double y = b.step(a.step(mono[i]));
        quarters[i / hop] += y * y;
    }
    std::vector<double> blocks;
    // Blocks start every 100 ms, so neighbours share three quarters. A sound under 400 ms yields
    // none.
    for (size_t q = 0; q + 4 <= quarters.size(); ++q)
        blocks.push_back((quarters[q] + quarters[q + 1] + quarters[q + 2] + quarters[q + 3]) / double(block));
    auto gatedMean = [&](double gate) {
        double sum = 0;
        int n = 0;
        for (double z : blocks)
            if (lufs(z) > gate) sum += z, ++n;
        return n ? sum / n : 0.0;
    };
    double ungated = gatedMean(-70);
    // No block above -70, or no block at all, counts as silence.
    if (ungated <= 0) return -70;
    // The second gate lies 10 below the first result: -20 gives a gate at -30. The loudest block
    // always passes it.
    return lufs(gatedMean(std::max(-70.0, lufs(ungated) - 10)));
}

std::vector<float> asHeard(const std::vector<float>& sound, bool loop, int rate) {
    std::vector<float> out;
    if (loop) {
        while (out.size() < size_t(rate) * 6) out.insert(out.end(), sound.begin(), sound.end());
    } else if (sound.size() >= size_t(rate) * 4 / 10) {
        // The file as it is, as ebur128 reads it: blocks that lie wholly inside it. Silence after
        // it would add blocks the sound only partly fills, read the sound quieter than the file
        // and so make the file louder than its target (the door's thud by 2.7 LU).
        out = sound;
    } else {
        // Shorter than a block: measured with the silence after it, as it is heard.
        out = sound;
        out.resize(sound.size() + size_t(rate) * 4 / 10, 0.f);
    }
    return out;
}

}  // namespace gen

// Integrated loudness of mono samples (ITU-R BS.1770: K-weighting, 400 ms blocks every 100 ms,
// absolute gate at -70 LUFS, relative gate 10 LU below), so that every sound of the game can be
// brought to one loudness. The same figure as ffmpeg's ebur128 filter gives for a mono file.
#pragma once

#include <vector>

namespace gen {

// Loudness in LUFS; -70 or less for silence or less than one block of samples.
double integratedLoudness(const std::vector<float>& mono, int rate);

// How a sound is measured: a loop played over and over; a one-shot of a block's length (0.4 s) or
// more as the file is, whole blocks only, as ffmpeg's ebur128 reads it; a shorter one followed by
// silence, to make up a block.
std::vector<float> asHeard(const std::vector<float>& sound, bool loop, int rate);

}  // namespace gen

// Gapless MP3: where the real samples lie in a decoder's output. An MP3 encoder adds silence in
// front (its delay) and pads the last frame; LAME writes both, and the frame count, into an
// "Info"/"Xing" tag frame at the start of the file. Some decoders honour the tag (Debian's
// SDL_mixer, through mpg123); SDL_mixer's own dr_mp3, used on the web, does not and even decodes
// the tag frame as silence. A loop must then be cut to the stated length, or it gaps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace eng {

struct Mp3Gapless {
    int sampleRate = 0;
    int samplesPerFrame = 0;  // 1152 for MPEG-1 layer III, 576 for MPEG-2 and 2.5
    long frames = 0;          // audio frames after the tag frame
    int delay = 0;            // encoder delay, in samples
    int padding = 0;          // padding at the end, in samples
    // The samples the encoder was given.
    long length() const { return frames * samplesPerFrame - delay - padding; }
};

// Reads the LAME tag of an MP3 file held in memory; nothing when there is none.
std::optional<Mp3Gapless> readLameTag(const uint8_t* data, size_t size);

// Every layer III decoder's own delay (the synthesis filter bank's), in samples.
constexpr int kMp3DecoderDelay = 529;

struct SampleSpan {
    size_t start = 0, length = 0;
};

// The part of `decoded` sample frames at `outputRate` (the mixer's rate, which may differ from
// the file's) that holds the encoder's input. A decoder that already trimmed gives its whole
// output back, so nothing is cut twice; an output of a length no decoder gives is kept whole.
SampleSpan gaplessSpan(const Mp3Gapless& tag, size_t decoded, int outputRate);

}  // namespace eng

// MP3 decoding beside SDL_mixer, for the desktop. SDL_mixer's own loader decodes a whole MP3
// holding the mixer's lock, so while the minute of music decoded on its thread, every Mix_ call
// of the game's thread (an effect at a tap) and the mixing itself waited for it. This decodes
// with mpg123 (the decoder SDL_mixer uses on Debian, with its defaults: trimmed to the LAME tag)
// and converts with SDL's audio stream, as SDL_mixer does, but takes no lock: any thread may call
// it. The web build, which has no threads, goes on with SDL_mixer's loader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// The mixer's output: interleaved samples of `format` (an SDL_AudioFormat), `channels` a frame.
struct PcmFormat {
    int rate = 44100;
    uint16_t format = 0;
    int channels = 2;
};

// The MP3's samples in `out`, at most `maxSeconds` and one more (what follows is dropped); empty
// with `problem` set when nothing decodes.
std::vector<uint8_t> decodeMp3(const uint8_t* data, size_t size, const PcmFormat& out, double maxSeconds,
                               std::string& problem);

}  // namespace eng

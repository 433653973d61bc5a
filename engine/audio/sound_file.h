// A sound file from outside the game, checked before it is decoded: read like every file from
// outside (no blocking, regular files only, bounded size), then walked frame by frame (an MP3)
// or chunk by chunk (a WAV), so that its decoded length is known before a single sample is made.
// A sound longer than its limit, cut short, or of a format we do not play never reaches the
// decoder: a low-bitrate MP3 of a few megabytes can otherwise decode to gigabytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace eng {

// No sound of ours comes near these: the music is 16 s, the longest effect 2 s.
constexpr size_t kMaxSoundFileBytes = size_t(16) << 20;
constexpr double kMaxMusicSeconds = 600;
constexpr double kMaxEffectSeconds = 60;

struct SoundLayout {
    double seconds = 0;
    // Empty when the sound may be decoded; else what is wrong, as words that follow the file's
    // name ("is cut short", "is not an MP3 or WAV sound", "lasts 3 h 20 min, ...").
    std::string problem;
    // The bytes the decoder is given, [start, end): an MP3's frames without the tags around them.
    // The decoder's own tag readers never see a tag, so a damaged one cannot lead them astray.
    size_t start = 0, end = 0;
};

// The sound's length from its bytes: an MP3 (layer III frames, ID3 tags in front and at the end
// allowed) or a PCM WAV; `maxSeconds` refuses a longer one.
SoundLayout inspectSound(const uint8_t* data, size_t size, double maxSeconds);

// The file's bytes, checked as above; empty with `problem` set (and `missing` when there is no
// such file) when it may not be decoded.
struct SoundFile {
    std::string bytes;  // what the decoder is given (see SoundLayout::start)
    double seconds = 0;
    std::string problem;
    bool missing = false;
};
SoundFile readSoundFile(const std::string& path, double maxSeconds);

}  // namespace eng

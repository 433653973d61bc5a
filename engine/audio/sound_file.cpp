/*
 * Measures an MP3 or WAV from its headers and refuses one that is damaged, cut short or too long.
 * readSoundFile reads the file and hands its bytes to inspectSound, which picks the walk by the
 * RIFF/WAVE signature and applies the length limit through tooLong. Both walks answer with a
 * SoundLayout: while its problem is empty, start and end are usable, and readSoundFile trims the
 * bytes to them.
 */
#include "engine/audio/sound_file.h"

#include <cmath>
#include <cstring>

#include "engine/assets/file_io.h"
#include "engine/audio/audio_gapless.h"

namespace eng {
namespace {

constexpr const char* kCutShort = "is cut short (the file ends inside a frame)";

uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
unsigned le16(const uint8_t* p) {
    return unsigned(p[0]) | unsigned(p[1]) << 8;
}

// Rounds to whole seconds before choosing the units, so 59.6 gives "1 min 0 s" and not "60 s".
std::string duration(double seconds) {
    long s = std::lround(seconds);
    if (s >= 3600) return std::to_string(s / 3600) + " h " + std::to_string(s / 60 % 60) + " min";
    if (s >= 60) return std::to_string(s / 60) + " min " + std::to_string(s % 60) + " s";
    return std::to_string(s) + " s";
}

SoundLayout tooLong(SoundLayout layout, double maxSeconds) {
    if (layout.problem.empty() && layout.seconds > maxSeconds)
        layout.problem = "lasts " + duration(layout.seconds) + ", longer than the " + duration(maxSeconds) + " allowed";
    return layout;
}

// One layer III frame header: its length in bytes and its samples, or false.
struct Frame {
    size_t bytes = 0;
    int samples = 0, rate = 0;
};
bool readFrame(const uint8_t* h, Frame& f) {
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return false;
    int version = (h[1] >> 3) & 3;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
    int layer = (h[1] >> 1) & 3;    // 1: layer III
    int bitrateIndex = h[2] >> 4, rateIndex = (h[2] >> 2) & 3;
    // Free-format and invalid bit rates, reserved versions and rates: no length can be known.
    if (version == 1 || layer != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return false;
    static const int mpeg1[15] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static const int mpeg2[15] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    static const int rates[3] = {44100, 48000, 32000};
    int kbps = version == 3 ? mpeg1[bitrateIndex] : mpeg2[bitrateIndex];
    // MPEG-2 halves the MPEG-1 rate and MPEG-2.5 quarters it: 44100 becomes 22050 or 11025.
    f.rate = rates[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    f.samples = version == 3 ? 1152 : 576;
    int padding = (h[2] >> 1) & 1;
    // MPEG-1 at 128 kbit/s and 44100 Hz: 144 * 128000 / 44100 = 417 bytes, rounded down, or 418
    // with padding. No accepted header gives zero, so the walk in inspectMp3 keeps moving.
    f.bytes = size_t(f.samples / 8) * kbps * 1000 / f.rate + padding;
    return true;
}

SoundLayout inspectMp3(const uint8_t* d, size_t n) {
    SoundLayout out;
    size_t at = 0;
    if (n >= 10 && std::memcmp(d, "ID3", 3) == 0) {
        // The tag's size holds seven bits a byte and leaves out its ten-byte header: bytes 0, 0,
        // 2, 1 mean 257, so the frames start at 267.
        at = 10 + (size_t(d[6] & 0x7f) << 21 | size_t(d[7] & 0x7f) << 14 | size_t(d[8] & 0x7f) << 7 | (d[9] & 0x7f));
        if (d[5] & 0x10) at += 10;  // a footer
        if (at >= n) return out.problem = kCutShort, out;
    }
    out.start = at;
    long frames = 0;
    while (at < n) {
        size_t left = n - at;
        if (left == 128 && std::memcmp(d + at, "TAG", 3) == 0) break;  // ID3v1 at the end
        Frame f;
        if (left < 4) return out.problem = kCutShort, out;
        if (!readFrame(d + at, f)) {
            out.problem = frames == 0 ? "is not an MP3 or WAV sound"
                                      : "is damaged (no MP3 frame at byte " + std::to_string(at) + ")";
            return out;
        }
        if (f.bytes > left) return out.problem = kCutShort, out;
        out.seconds += double(f.samples) / f.rate;
        ++frames;
        at += f.bytes;
    }
    if (frames == 0) return out.problem = "has no sound in it", out;
    out.end = at;
    // The encoder's tag says how many frames follow it: fewer means the file was cut at a frame.
    if (auto tag = readLameTag(d, n); tag && tag->frames > frames - 1) out.problem = kCutShort;
    return out;
}

// A RIFF WAVE of plain or floating-point samples: its data chunk's bytes give its length.
SoundLayout inspectWav(const uint8_t* d, size_t n) {
    SoundLayout out;
    unsigned format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    for (size_t at = 12; at < n;) {
        if (n - at < 8) return out.problem = kCutShort, out;
        uint32_t length = le32(d + at + 4);
        const uint8_t* body = d + at + 8;
        if (std::memcmp(d + at, "fmt ", 4) == 0 && length >= 16 && n - at - 8 >= 16) {
            format = le16(body), channels = le16(body + 2), rate = le32(body + 4), bits = le16(body + 14);
        } else if (std::memcmp(d + at, "data", 4) == 0) {
            // The format is still 0 when no usable fmt chunk came before the data, so such a file
            // is refused here too.
            if (format != 1 && format != 3) return out.problem = "is a WAV of a kind we do not play", out;
            if (channels == 0 || rate == 0 || bits == 0)
                return out.problem = "is damaged (a WAV without its format)", out;
            if (length > n - at - 8) return out.problem = kCutShort, out;
            // Sample size is rounded up to whole bytes, 12 bits to 2. For 16-bit stereo at 44100
            // Hz, 176400 bytes last 176400 / (44100 * 2 * 2) = 1 s.
            out.seconds = double(length) / (double(rate) * channels * ((bits + 7) / 8));
            // The start stays 0: the whole file goes on, since the decoder needs the header to
            // know the format.
            out.end = n;
            return out;
        }
        // Chunks are padded to an even length: one of 5 bytes takes 8 + 5 + 1 = 14.
        at += 8 + size_t(length) + (length & 1);
    }
    out.problem = "has no sound in it";
    return out;
}

}  // namespace

SoundLayout inspectSound(const uint8_t* data, size_t size, double maxSeconds) {
    if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0)
        return tooLong(inspectWav(data, size), maxSeconds);
    if (size == 0) return {0, "is empty"};
    return tooLong(inspectMp3(data, size), maxSeconds);
}

SoundFile readSoundFile(const std::string& path, double maxSeconds) {
    SoundFile out;
    ReadFault fault;
    if (!readRegularFile(path, kMaxSoundFileBytes, out.bytes, fault)) {
        out.missing = fault.missing;
        out.problem = fault.text;
        return out;
    }
    SoundLayout layout = inspectSound(reinterpret_cast<const uint8_t*>(out.bytes.data()), out.bytes.size(), maxSeconds);
    out.seconds = layout.seconds;
    out.problem = layout.problem;
    // A refused layout may still have its end at 0, so its range is not used; the seconds are kept
    // even then.
    if (!out.problem.empty())
        out.bytes.clear();
    else
        out.bytes = out.bytes.substr(layout.start, layout.end - layout.start);
    return out;
}

}  // namespace eng

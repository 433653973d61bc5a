#include "engine/audio/audio_gapless.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace eng {
namespace {

uint32_t bigEndian(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

}  // namespace

std::optional<Mp3Gapless> readLameTag(const uint8_t* data, size_t size) {
    size_t at = 0;
    // An ID3v2 tag in front: ten bytes of header, then a size in 7-bit bytes.
    if (size >= 10 && std::memcmp(data, "ID3", 3) == 0)
        at = 10 + (size_t(data[6] & 0x7f) << 21 | size_t(data[7] & 0x7f) << 14 | size_t(data[8] & 0x7f) << 7 |
                   size_t(data[9] & 0x7f));
    if (at + 4 > size) return std::nullopt;
    const uint8_t* h = data + at;
    if (h[0] != 0xff || (h[1] & 0xe0) != 0xe0) return std::nullopt;
    int version = (h[1] >> 3) & 3;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
    int layer = (h[1] >> 1) & 3;    // 1: layer III
    int rateIndex = (h[2] >> 2) & 3;
    if (version == 1 || layer != 1 || rateIndex == 3) return std::nullopt;
    static const int rates[3] = {44100, 48000, 32000};
    Mp3Gapless tag;
    tag.sampleRate = rates[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    tag.samplesPerFrame = version == 3 ? 1152 : 576;
    bool mono = (h[3] >> 6) == 3, crc = (h[1] & 1) == 0;
    size_t sideInfo = version == 3 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    size_t x = at + 4 + (crc ? 2 : 0) + sideInfo;
    if (x + 8 > size || (std::memcmp(data + x, "Xing", 4) != 0 && std::memcmp(data + x, "Info", 4) != 0))
        return std::nullopt;
    uint32_t flags = bigEndian(data + x + 4);
    x += 8;
    if (!(flags & 1) || x + 4 > size) return std::nullopt;  // without a frame count there is no length
    tag.frames = long(bigEndian(data + x));
    x += 4;
    if (flags & 2) x += 4;    // byte count
    if (flags & 4) x += 100;  // seek table
    if (flags & 8) x += 4;    // quality
    // The LAME extension: 9 bytes of encoder name, 12 bytes of settings, then delay and padding
    // as two 12-bit numbers.
    if (x + 24 > size || std::memcmp(data + x, "LAME", 4) != 0) return std::nullopt;
    const uint8_t* d = data + x + 21;
    tag.delay = d[0] << 4 | d[1] >> 4;
    tag.padding = (d[1] & 0x0f) << 8 | d[2];
    if (tag.length() <= 0) return std::nullopt;
    return tag;
}

SampleSpan gaplessSpan(const Mp3Gapless& tag, size_t decoded, int outputRate) {
    const double ratio = double(outputRate) / tag.sampleRate;
    auto scaled = [&](double samples) { return size_t(std::llround(samples * ratio)); };
    const size_t length = scaled(double(tag.length()));
    // The lengths decoders give: trimmed already, every audio frame, or those and the tag frame
    // decoded as silence. The nearest one (within half a frame) tells which decoder this was.
    struct Kind {
        double decodedLength;
        double start;  // in the file's samples
    };
    const double frames = double(tag.frames) * tag.samplesPerFrame;
    const double lead = double(tag.delay) + kMp3DecoderDelay;
    const Kind kinds[3] = {
        {double(tag.length()), 0}, {frames, lead}, {frames + tag.samplesPerFrame, tag.samplesPerFrame + lead}};
    const Kind* best = nullptr;
    double bestDistance = tag.samplesPerFrame / 2.0 * ratio;
    for (const Kind& k : kinds) {
        double distance = std::fabs(double(decoded) - k.decodedLength * ratio);
        if (distance < bestDistance) best = &k, bestDistance = distance;
    }
    if (!best || best->start == 0) return {0, decoded};
    size_t start = std::min(decoded, scaled(best->start));
    return {start, std::min(length, decoded - start)};
}

}  // namespace eng

// Gapless MP3 loops: the LAME tag is read, and every kind of decoder output (trimmed by the
// decoder, raw, raw with the tag frame decoded as silence) is cut to exactly the encoder's input,
// sample for sample, so that a loop has no gap and an effect no late start.
#include "engine/audio/audio_gapless.h"

#include <gtest/gtest.h>
#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "harness/mpg123_decode.h"
#include "support/mp3_encode.h"

using namespace eng;

namespace {

struct Encoding {
    const char* name;
    double seconds;
    int kbps, rate, channels;
};

// A tone under a loud click at a known place, so that an offset cannot hide.
std::vector<int16_t> signal(const Encoding& e) {
    size_t n = size_t(e.seconds * e.rate);
    std::vector<int16_t> pcm(n * size_t(e.channels));
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / e.rate, v = 0.3 * std::sin(2 * M_PI * 440 * t);
        if (i >= n / 3 && i < n / 3 + 40) v = 0.9;
        for (int c = 0; c < e.channels; ++c) pcm[i * size_t(e.channels) + size_t(c)] = int16_t(v * 32767);
    }
    return pcm;
}

std::vector<uint8_t> encode(const Encoding& e, const std::vector<int16_t>& pcm, bool tagged = true) {
    return encodeMp3(pcm, e.rate, e.channels, e.kbps, tagged);
}

class GaplessMp3 : public ::testing::TestWithParam<Encoding> {
protected:
    static void SetUpTestSuite() { mpg123_init(); }
};

TEST_P(GaplessMp3, EveryDecoderIsCutToTheEncodersInput) {
    const Encoding& e = GetParam();
    std::vector<int16_t> pcm = signal(e);
    std::vector<uint8_t> mp3 = encode(e, pcm);
    auto tag = readLameTag(mp3.data(), mp3.size());
    ASSERT_TRUE(tag.has_value());
    EXPECT_EQ(tag->sampleRate, e.rate);
    EXPECT_EQ(tag->samplesPerFrame, e.rate >= 32000 ? 1152 : 576);
    EXPECT_EQ(tag->length(), long(pcm.size()) / e.channels);

    const size_t ch = size_t(e.channels);
    std::vector<int16_t> reference = decodeWithMpg123(mp3, e.rate, e.channels, Decoder::trims);
    ASSERT_EQ(reference.size(), pcm.size()) << "mpg123 trims by the tag itself";
    for (Decoder how : {Decoder::trims, Decoder::raw, Decoder::rawWithTagFrame}) {
        std::vector<int16_t> out = decodeWithMpg123(mp3, e.rate, e.channels, how);
        SampleSpan span = gaplessSpan(*tag, out.size() / ch, e.rate);
        SCOPED_TRACE(int(how));
        // The seam of a loop: not one sample more or less than the encoder's input.
        ASSERT_EQ(span.length, pcm.size() / ch);
        // The first sample: where the trimming decoder starts. The same decoder gives the same
        // samples but for rounding after a frame of silence; one sample off would differ by
        // hundreds on the tone.
        ASSERT_LE((span.start + span.length) * ch, out.size());
        int worst = 0;
        for (size_t i = 0; i < reference.size(); ++i)
            worst = std::max(worst, std::abs(int(reference[i]) - int(out[span.start * ch + i])));
        EXPECT_LE(worst, 4);
        if (how == Decoder::trims) {
            EXPECT_EQ(span.start, 0u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Encodings, GaplessMp3,
                         ::testing::Values(Encoding{"click", 0.08, 96, 44100, 1}, Encoding{"loop", 1.9, 96, 44100, 1},
                                           Encoding{"music", 16.0, 64, 44100, 1}, Encoding{"mpeg2", 0.5, 64, 22050, 1},
                                           Encoding{"stereo48k", 0.3, 128, 48000, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GaplessMp3Span, ScalesToAMixerAtAnotherRate) {
    // A browser's audio often runs at 48 kHz: the decoder's output is resampled before the cut.
    Mp3Gapless tag{44100, 1152, 614, 576, 1152};
    double k = 48000.0 / 44100;
    for (long decodedAt44k : {tag.length(), 614L * 1152, 615L * 1152}) {
        SampleSpan span = gaplessSpan(tag, size_t(std::lround(decodedAt44k * k)), 48000);
        EXPECT_NEAR(double(span.length), tag.length() * k, 1.0) << decodedAt44k;
        double start = decodedAt44k == tag.length() ? 0 : decodedAt44k == 614L * 1152 ? 1105 : 2257;
        EXPECT_NEAR(double(span.start), start * k, 1.0) << decodedAt44k;
    }
}

TEST(GaplessMp3Span, KeepsAnOutputOfNoKnownLengthWhole) {
    Mp3Gapless tag{44100, 1152, 614, 576, 1152};
    for (size_t decoded : {size_t(0), size_t(1000), size_t(614 * 1152 / 2), size_t(700 * 1152)}) {
        SampleSpan span = gaplessSpan(tag, decoded, 44100);
        EXPECT_EQ(span.start, 0u) << decoded;
        EXPECT_EQ(span.length, decoded) << decoded;
    }
}

TEST(GaplessMp3Tag, IsFoundBehindAnId3TagAndMissingWithoutOne) {
    Encoding e{"plain", 0.2, 96, 44100, 1};
    std::vector<int16_t> pcm = signal(e);
    EXPECT_FALSE(readLameTag(encode(e, pcm, false).data(), encode(e, pcm, false).size()).has_value());
    std::vector<uint8_t> tagged = encode(e, pcm);
    // An ID3v2 header announcing 300 bytes (in 7-bit bytes: 2 * 128 + 44), then those bytes.
    std::vector<uint8_t> id3 = {'I', 'D', '3', 4, 0, 0, 0, 0, 2, 44};
    id3.resize(10 + 300, 0);
    id3.insert(id3.end(), tagged.begin(), tagged.end());
    auto tag = readLameTag(id3.data(), id3.size());
    ASSERT_TRUE(tag.has_value());
    EXPECT_EQ(tag->length(), long(pcm.size()));
    const uint8_t garbage[64] = {0xff, 0xfb};
    EXPECT_FALSE(readLameTag(garbage, sizeof garbage).has_value());
    EXPECT_FALSE(readLameTag(tagged.data(), 20).has_value());
}

}  // namespace

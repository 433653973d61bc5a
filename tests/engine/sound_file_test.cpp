// Sounds from outside are measured before they are decoded: an MP3 frame by frame, a WAV by its
// data chunk. One cut short, too long, of another format or no file at all is refused with one
// warning, and the game plays on without it; none blocks, crashes or decodes for seconds.
#include "engine/audio/sound_file.h"

#include <gtest/gtest.h>
#include <lame/lame.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/audio/audio.h"
#include "support/engine_fixture.h"

using namespace eng;

namespace {

// Half a second of a tone, encoded as the asset generator does (CBR, LAME tag in front).
std::string toneMp3() {
    const int rate = 44100, n = rate / 2;
    std::vector<int16_t> pcm(n);
    for (int i = 0; i < n; ++i) pcm[size_t(i)] = int16_t(8000 * ((i / 50) % 2 ? 1 : -1));
    lame_t lame = lame_init();
    lame_set_in_samplerate(lame, rate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, 64);
    lame_set_bWriteVbrTag(lame, 1);
    EXPECT_GE(lame_init_params(lame), 0);
    std::vector<uint8_t> mp3(size_t(n) * 2 + 16384);
    int bytes = lame_encode_buffer(lame, pcm.data(), pcm.data(), n, mp3.data(), int(mp3.size()));
    bytes += lame_encode_flush(lame, mp3.data() + bytes, int(mp3.size()) - bytes);
    std::vector<uint8_t> tag(4096);
    size_t tagBytes = lame_get_lametag_frame(lame, tag.data(), tag.size());
    lame_close(lame);
    std::copy(tag.begin(), tag.begin() + long(tagBytes), mp3.begin());
    return std::string(mp3.begin(), mp3.begin() + bytes);
}

// Frames of silence at the lowest bit rate (MPEG-2 layer III, 8 kbit/s, 22.05 kHz, mono): 26
// bytes for every 26 ms, so a small file lasts very long.
std::string silentMp3(double seconds) {
    std::string frame(26, '\0');
    frame[0] = char(0xFF), frame[1] = char(0xF3), frame[2] = char(0x10), frame[3] = char(0xC0);
    std::string out;
    for (double t = 0; t < seconds; t += 576.0 / 22050) out += frame;
    return out;
}

std::string wav(uint32_t rate, uint32_t dataBytes, uint32_t present) {
    std::string w = "RIFF....WAVEfmt ";
    auto u32 = [&](uint32_t v) { w.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { w.append(reinterpret_cast<const char*>(&v), 2); };
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    w += "data";
    u32(dataBytes);
    w += std::string(present, '\0');
    return w;
}

SoundLayout inspect(const std::string& bytes, double limit = kMaxEffectSeconds) {
    return inspectSound(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), limit);
}

TEST(SoundFile, TheLengthIsKnownBeforeDecodingAndEachFaultIsNamed) {
    std::string tone = toneMp3();
    SoundLayout whole = inspect(tone);
    EXPECT_EQ(whole.problem, "");
    EXPECT_NEAR(whole.seconds, 0.5, 0.1);  // the encoder's frames around half a second
    EXPECT_NEAR(inspect(silentMp3(30)).seconds, 30, 0.05);
    EXPECT_EQ(inspect(tone + "TAG" + std::string(125, ' ')).problem, "");  // an ID3v1 tag at the end
    // The decoder is given the frames alone: its own tag readers leak on some damaged tags.
    std::string id3v2 = std::string("ID3\x03\0\0\0\0\0\x0A", 10) + std::string(10, 'x');
    SoundLayout tagged = inspect(id3v2 + tone + "TAG" + std::string(125, ' '));
    EXPECT_EQ(tagged.start, id3v2.size());
    EXPECT_EQ(tagged.end, id3v2.size() + tone.size());
    EXPECT_EQ(inspect(tone).end, tone.size());
    EXPECT_NEAR(inspect(wav(8000, 16000, 16000)).seconds, 1.0, 1e-9);

    struct Case {
        const char* what;
        std::string bytes;
        double limit;
        const char* says;
    };
    const Case cases[] = {
        {"cut inside a frame", tone.substr(0, tone.size() / 2 + 7), kMaxEffectSeconds, "is cut short"},
        // Cut exactly after a frame: the encoder's tag counts the frames that should follow.
        {"cut at a frame", tone.substr(0, tone.size() - 209), kMaxEffectSeconds, "is cut short"},
        {"hours of silence", silentMp3(3 * 3600 + 20 * 60), kMaxMusicSeconds,
         "lasts 3 h 20 min, longer than the 10 min 0 s allowed"},
        {"effect past its limit", silentMp3(61), kMaxEffectSeconds, "lasts 1 min 1 s"},
        {"garbage", std::string(4000, 'x'), kMaxEffectSeconds, "is not an MP3 or WAV sound"},
        {"junk after frames", tone + std::string(300, 'x'), kMaxEffectSeconds, "is damaged (no MP3 frame at byte"},
        {"empty", "", kMaxEffectSeconds, "is empty"},
        {"a WAV cut short", wav(8000, 16000, 100), kMaxEffectSeconds, "is cut short"},
        {"a long WAV", wav(8000, 16000 * 61, 16000 * 61), kMaxEffectSeconds, "lasts 1 min 1 s"},
    };
    for (const Case& c : cases) {
        std::string problem = inspect(c.bytes, c.limit).problem;
        EXPECT_NE(problem.find(c.says), std::string::npos) << c.what << ": " << problem;
    }
}

class SoundFiles : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        backend = makeMixerBackend();
        if (!backend) GTEST_SKIP() << "SKIPPED: SDL's dummy audio driver cannot be opened here";
    }
    void TearDown() override {
        backend.reset();
        EngineTest::TearDown();
    }
    std::unique_ptr<AudioBackend> backend;
};

// A FIFO used to block the game in fopen for ever, a folder to abort it (its reported size is
// huge), a cut file played its first half and a long one froze the window while it decoded.
TEST_F(SoundFiles, WhatCannotBePlayedIsSkippedWithOneWarningEach) {
    std::string tone = toneMp3();
    ASSERT_EQ(::mkfifo((dir + "/fifo.mp3").c_str(), 0600), 0);
    std::filesystem::create_directory(dir + "/folder.mp3");
    std::ofstream(dir + "/cut.mp3", std::ios::binary) << tone.substr(0, tone.size() / 2 + 7);
    std::ofstream(dir + "/long.mp3", std::ios::binary) << silentMp3(kMaxEffectSeconds + 5);
    std::ofstream(dir + "/fine.mp3", std::ios::binary) << tone;
    struct Case {
        const char* name;
        const char* says;
    };
    const Case cases[] = {{"fifo.mp3", "is a FIFO, not a regular file"},
                          {"folder.mp3", "is a folder, not a regular file"},
                          {"cut.mp3", "is cut short"},
                          {"long.mp3", "longer than the 1 min 0 s allowed"},
                          {"absent.mp3", "is missing"}};
    for (const Case& c : cases) {
        std::string path = dir + "/" + c.name;
        EXPECT_LT(backend->playEffect(path, false, 1, 0, 1), 0) << c.name;
        backend->playEffect(path, false, 1, 0, 1);
        auto warnings = trace("warning");
        size_t naming = 0;
        for (auto& w : warnings) naming += w["text"].get<std::string>().find(path) != std::string::npos;
        EXPECT_EQ(naming, 1u) << c.name;
        ASSERT_FALSE(warnings.empty());
        std::string text = warnings.back()["text"];
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
    }
    EXPECT_GE(backend->playEffect(dir + "/fine.mp3", false, 1, 0, 1), 0);
}

}  // namespace

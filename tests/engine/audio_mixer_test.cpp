// The mixer backend on SDL's dummy audio driver: music asked for before the first frame is
// decoded only once that frame is shown, and music a page brings in later starts when it is in.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"

namespace {

namespace fs = std::filesystem;

// A quarter of a second of a quiet square wave, 44.1 kHz mono, as a WAV file.
void writeWav(const fs::path& path) {
    const uint32_t frames = 11025, bytes = frames * 2;
    auto u32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream o(path, std::ios::binary);
    o.write("RIFF", 4), u32(o, 36 + bytes), o.write("WAVEfmt ", 8), u32(o, 16);
    u16(o, 1), u16(o, 1), u32(o, 44100), u32(o, 88200), u16(o, 2), u16(o, 16);
    o.write("data", 4), u32(o, bytes);
    for (uint32_t i = 0; i < frames; ++i) u16(o, uint16_t(i / 50 % 2 ? 2000 : -2000));
}

class MixerMusic : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        backend = eng::makeMixerBackend();
        if (!backend) GTEST_SKIP() << "SKIPPED: SDL's dummy audio driver cannot be opened here";
        dir = fs::temp_directory_path() / ("pizza-mixer-" + std::to_string(getpid()));
        fs::create_directories(dir);
        music = (dir / "tune.wav").string();
    }
    void TearDown() override {
        backend.reset();
        fs::remove_all(dir);
    }
    bool playing() const { return Mix_Playing(0) != 0; }
    std::unique_ptr<eng::AudioBackend> backend;
    fs::path dir;
    std::string music;
};

TEST_F(MixerMusic, AskedBeforeTheFirstFrameStartsWithTheSecond) {
    writeWav(music);
    backend->playMusic(music, true);
    EXPECT_FALSE(playing()) << "decoded before the first frame";
    backend->afterFrame(true);
    EXPECT_FALSE(playing()) << "decoded inside the first frame, which a page shows only after it";
    backend->afterFrame(true);
    EXPECT_TRUE(playing());
    // Music asked for once the frames are showing plays at once.
    backend->stopMusic();
    backend->playMusic(music, false);
    EXPECT_TRUE(playing());
}

TEST_F(MixerMusic, StopBeforeTheSecondFrameKeepsItQuiet) {
    writeWav(music);
    backend->playMusic(music, true);
    backend->afterFrame(true);
    backend->stopMusic();
    backend->afterFrame(true);
    backend->afterFrame(true);
    EXPECT_FALSE(playing());
}

TEST_F(MixerMusic, ArrivingLaterStartsOnceItIsIn) {
    backend->playMusic(music, true);
    for (int i = 0; i < 5; ++i) backend->afterFrame(false);
    EXPECT_FALSE(playing());
    writeWav(music);
    backend->afterFrame(false);
    EXPECT_TRUE(playing()) << "the music came in but did not start";
}

TEST_F(MixerMusic, MissingWhenEverythingIsInIsGivenUp) {
    backend->playMusic(music, true);
    backend->afterFrame(true);
    backend->afterFrame(true);
    writeWav(music);
    backend->afterFrame(true);
    EXPECT_FALSE(playing()) << "a file missing once all assets are in is reported, not waited for";
}

}  // namespace

// The mixer backend on SDL's dummy audio driver: music asked for before the first frame is
// decoded only once that frame is shown, on a thread of its own, and starts with the first frame
// after it is decoded, and the other sounds beside the game are decoded after it; music a page
// brings in later starts when it is in.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/audio/audio.h"
#include "engine/audio/mp3_decode.h"
#include "engine/base/live_counts.h"
#include "support/mp3_encode.h"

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

// A tone of `seconds`, as an MP3 of the given rate and channels.
std::vector<uint8_t> toneMp3(double seconds, int rate, int channels, int kbps = 96) {
    std::vector<int16_t> pcm(size_t(seconds * rate) * size_t(channels));
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = int16_t(9000 * std::sin(2 * M_PI * 440 * double(i / size_t(channels)) / rate));
    return encodeMp3(pcm, rate, channels, kbps);
}

void writeFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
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
    bool decodingEnds() {
        for (int i = 0; i < 5000 && backend->decodingInBackground(); ++i) SDL_Delay(1);
        return !backend->decodingInBackground();
    }
    // The frame after the music's decoding, which runs beside the frames, has ended.
    void frameAfterDecoding(bool assetsIn = true) {
        ASSERT_TRUE(decodingEnds()) << "the music's decoding did not end in 5 s";
        backend->afterFrame(assetsIn);
    }
    std::unique_ptr<eng::AudioBackend> backend;
    fs::path dir;
    std::string music;
};

// A gesture's loop stops alone: the other effects go on, and a stop that comes after its channel
// was given to another sound (after a stop of them all) leaves that sound playing.
TEST_F(MixerMusic, OneLoopStopsAloneAndNeverStopsAnotherSoundOnItsChannel) {
    const std::string loop = (dir / "loop.wav").string(), other = (dir / "other.wav").string();
    writeWav(loop);
    writeWav(other);
    int a = backend->playEffect(loop, true, 1, 0, 1), b = backend->playEffect(other, true, 1, 0, 1);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    backend->stopEffect(a, loop);
    EXPECT_FALSE(Mix_Playing(a));
    EXPECT_TRUE(Mix_Playing(b));
    backend->stopAllEffects();
    int c = backend->playEffect(other, true, 1, 0, 1);
    ASSERT_EQ(c, a) << "the first free channel is taken again";
    backend->stopEffect(a, loop);
    EXPECT_TRUE(Mix_Playing(c));
    backend->stopAllEffects();
}

TEST_F(MixerMusic, AskedBeforeTheFirstFrameStartsWithTheSecond) {
    writeWav(music);
    backend->playMusic(music, true);
    EXPECT_FALSE(playing()) << "decoded before the first frame";
    backend->afterFrame(true);
    EXPECT_FALSE(playing()) << "decoded inside the first frame, which a page shows only after it";
    EXPECT_FALSE(backend->decodingInBackground()) << "decoding before the first frame is shown";
    backend->afterFrame(true);
    frameAfterDecoding();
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
    frameAfterDecoding();
    EXPECT_FALSE(playing());
}

// The music is decoded beside the frames: the second frame only starts its decoding, so the
// music cannot be playing when that frame is done; a frame after the decoding starts it.
TEST_F(MixerMusic, TheSecondFrameDoesNotDecodeTheMusic) {
    writeWav(music);
    backend->playMusic(music, true);
    backend->afterFrame(true);
    backend->afterFrame(true);
    EXPECT_FALSE(playing()) << "the second frame decoded the music itself";
    frameAfterDecoding();
    EXPECT_TRUE(playing());
}

// The sounds that ship beside the game are decoded after the second frame, on the decoding
// thread: an effect played later plays what was decoded then (its file gone by now, it still plays).
TEST_F(MixerMusic, EffectsBesideTheGameAreDecodedAheadOfTheirFirstPlay) {
    const std::string oldRoot = eng::assetRoot();
    eng::setAssetRoot(dir.string());
    writeWav(dir / "click.wav");
    backend->afterFrame(true);
    EXPECT_FALSE(backend->decodingInBackground()) << "decoding before the first frame is shown";
    backend->afterFrame(true);
    frameAfterDecoding();
    fs::remove(dir / "click.wav");
    EXPECT_GE(backend->playEffect(eng::assetPath("click.wav"), false, 1, 0, 1), 0);
    eng::setAssetRoot(oldRoot);
}

// An effect played while the music decodes is decoded after it on the same thread, so playing it
// waits for that decoding instead of decoding it on the game's thread; an effect outside the
// game's folder is decoded there, and counted.
TEST_F(MixerMusic, AnEffectPlayedWhileTheMusicDecodesIsNotDecodedOnTheGamesThread) {
    const std::string oldRoot = eng::assetRoot();
    eng::setAssetRoot(dir.string());
    writeWav(dir / "click.wav");
    writeWav(music);
    const eng::FrameThreadDecodes& here = eng::frameThreadDecodes();
    const long before = here.sounds;
    backend->playMusic(music, true);
    backend->afterFrame(true);
    backend->afterFrame(true);
    EXPECT_GE(backend->playEffect(eng::assetPath("click.wav"), false, 1, 0, 1), 0);
    EXPECT_EQ(here.sounds, before) << here.lastSound;
    frameAfterDecoding();
    EXPECT_TRUE(playing());
    fs::create_directories(dir / "elsewhere");
    writeWav(dir / "elsewhere" / "other.wav");
    EXPECT_GE(backend->playEffect((dir / "elsewhere" / "other.wav").string(), false, 1, 0, 1), 0);
    EXPECT_EQ(here.sounds, before + 1);
    EXPECT_EQ(here.lastSound, (dir / "elsewhere" / "other.wav").string());
    eng::setAssetRoot(oldRoot);
}

// Stopped while it decodes: it stays quiet, and the next start plays it at once.
TEST_F(MixerMusic, StopWhileItDecodesKeepsItQuiet) {
    writeWav(music);
    backend->playMusic(music, true);
    backend->afterFrame(true);
    backend->afterFrame(true);
    backend->stopMusic();
    frameAfterDecoding();
    EXPECT_FALSE(playing());
    backend->playMusic(music, true);
    EXPECT_TRUE(playing());
}

TEST_F(MixerMusic, ArrivingLaterStartsOnceItIsIn) {
    backend->playMusic(music, true);
    for (int i = 0; i < 5; ++i) backend->afterFrame(false);
    EXPECT_FALSE(playing());
    writeWav(music);
    backend->afterFrame(false);
    frameAfterDecoding(false);
    EXPECT_TRUE(playing()) << "the music came in but did not start";
}

TEST_F(MixerMusic, MissingWhenEverythingIsInIsGivenUp) {
    backend->playMusic(music, true);
    backend->afterFrame(true);
    backend->afterFrame(true);
    frameAfterDecoding();
    writeWav(music);
    backend->afterFrame(true);
    frameAfterDecoding();
    EXPECT_FALSE(playing()) << "a file missing once all assets are in is reported, not waited for";
}

// The mixing holds the mixer's lock for each buffer, and every Mix_ call of the game's thread
// takes it: an MP3 decoded on the decoding thread must not need it, or a tap's effect waits for
// the whole music (and the mixing stops while it decodes).
TEST_F(MixerMusic, AnMp3DecodesWhileTheMixerIsLocked) {
    writeFile(dir / "tune.mp3", toneMp3(2, 44100, 2));
    music = (dir / "tune.mp3").string();
    backend->playMusic(music, true);
    backend->afterFrame(true);
    // SDL_mixer 2.6 keeps its device's id to itself; it is the one device open.
    SDL_AudioDeviceID device = 0;
    for (SDL_AudioDeviceID id = 2; id < 64 && !device; ++id)
        if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) device = id;
    ASSERT_NE(device, 0u);
    SDL_LockAudioDevice(device);
    backend->afterFrame(true);
    const bool ended = decodingEnds();
    SDL_UnlockAudioDevice(device);
    EXPECT_TRUE(ended) << "the decoding waited for the mixer's lock";
    frameAfterDecoding();
    EXPECT_TRUE(playing());
}

// The desktop's own MP3 decoding gives what SDL_mixer's loader gave, sample for sample: the same
// decoder trimmed to the LAME tag, brought to the mixer's format by the same conversion.
TEST_F(MixerMusic, Mp3sDecodeAsSdlMixerDecodesThem) {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_TRUE(Mix_QuerySpec(&rate, &format, &channels));
    const eng::PcmFormat out{rate, format, channels};
    const struct { int rate, channels; } files[] = {{44100, 2}, {44100, 1}, {22050, 1}, {48000, 2}};
    for (const auto& f : files) {
        SCOPED_TRACE(std::to_string(f.rate) + " Hz, " + std::to_string(f.channels) + " channels");
        std::vector<uint8_t> mp3 = toneMp3(0.7, f.rate, f.channels, f.rate < 32000 ? 64 : 128);
        std::string problem;
        std::vector<uint8_t> ours = eng::decodeMp3(mp3.data(), mp3.size(), out, 60, problem);
        EXPECT_EQ(problem, "");
        Mix_Chunk* theirs = Mix_LoadWAV_RW(SDL_RWFromConstMem(mp3.data(), int(mp3.size())), 1);
        ASSERT_NE(theirs, nullptr) << Mix_GetError();
        ASSERT_EQ(ours.size(), theirs->alen);
        EXPECT_TRUE(std::equal(ours.begin(), ours.end(), theirs->abuf));
        Mix_FreeChunk(theirs);
    }
}

// What is not an MP3 decodes to nothing, with why; what decodes longer than allowed stops at the
// limit and one second more.
TEST_F(MixerMusic, Mp3DecodingRefusesGarbageAndStopsAtItsLimit) {
    const eng::PcmFormat out{44100, AUDIO_S16SYS, 2};
    std::string problem;
    const std::vector<uint8_t> garbage(4000, 0x5a);
    EXPECT_TRUE(eng::decodeMp3(garbage.data(), garbage.size(), out, 60, problem).empty());
    EXPECT_NE(problem.find("cannot be decoded"), std::string::npos) << problem;
    problem.clear();
    std::vector<uint8_t> mp3 = toneMp3(3, 44100, 2);
    EXPECT_EQ(eng::decodeMp3(mp3.data(), mp3.size(), out, 1, problem).size(), size_t(2 * 44100 * 4));
    EXPECT_EQ(problem, "");
}

}  // namespace

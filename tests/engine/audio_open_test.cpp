// The window's sound comes after its first frame: the backend is made at the first frame's end,
// the music asked for before it then starts on it, an effect asked for before it makes it at
// once, and what is traced stays as it was. SDL_mixer is taken from its library by soname; when
// that library is missing the game plays on silently, saying so once.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/audio/audio.h"
#include "engine/audio/mixer_library.h"
#include "engine/diag/log.h"
#include "support/engine_fixture.h"

using namespace eng;

namespace {

// What a backend was asked, in order.
struct Calls {
    std::vector<std::string> said;
};

class Recorder : public AudioBackend {
public:
    explicit Recorder(Calls& calls) : calls_(calls) {}
    void playMusic(const std::string& path, bool loop) override {
        calls_.said.push_back("music " + path + (loop ? " loop" : " once"));
    }
    void stopMusic() override { calls_.said.push_back("music_stop"); }
    int playEffect(const std::string& path, bool, float, float, float) override {
        calls_.said.push_back("effect " + path);
        return 3;
    }
    void stopAllEffects() override { calls_.said.push_back("effects_stop"); }
    void afterFrame(bool) override { calls_.said.push_back("frame"); }

private:
    Calls& calls_;
};

class LateSound : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Audio::instance().setBackendAfterFirstFrame([this]() -> std::unique_ptr<AudioBackend> {
            ++made;
            if (noLibrary) return nullptr;
            return std::make_unique<Recorder>(calls);
        });
    }
    void TearDown() override {
        Audio::instance().setBackend(nullptr);
        EngineTest::TearDown();
    }
    std::vector<std::string> events() {
        std::vector<std::string> out;
        for (auto& j : trace()) out.push_back(j["ev"].get<std::string>() + ":" + j.value("file", ""));
        return out;
    }
    Calls calls;
    int made = 0;
    bool noLibrary = false;
};

TEST_F(LateSound, TheMusicAskedForBeforeTheFirstFrameStartsAsTheBackendComesAfterIt) {
    Audio& audio = Audio::instance();
    audio.playBackgroundMusic("m_bg.mp3", true);
    audio.poll();
    EXPECT_EQ(made, 0) << "the backend was made before the first frame was shown";
    EXPECT_TRUE(audio.backendComing());
    audio.afterFrame();
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(audio.backendComing());
    audio.afterFrame();
    EXPECT_EQ(made, 1) << "made again";
    // The backend hears the music first and then the frame that made it: its count of frames is
    // the one it had when it was made at launch.
    EXPECT_EQ(calls.said, (std::vector<std::string>{"music " + assetPath("m_bg.mp3") + " loop", "frame", "frame"}));
    EXPECT_EQ(events(), (std::vector<std::string>{"music:m_bg.mp3"}));
}

TEST_F(LateSound, MusicStoppedBeforeTheFirstFrameDoesNotStart) {
    Audio& audio = Audio::instance();
    audio.playBackgroundMusic("m_bg.mp3", true);
    audio.stopBackgroundMusic();
    audio.afterFrame();
    EXPECT_EQ(calls.said, (std::vector<std::string>{"frame"}));
    EXPECT_EQ(events(), (std::vector<std::string>{"music:m_bg.mp3", "music_stop:"}));
}

// What the backend needs comes off the game's thread: the frames go on without it, and the
// backend is made at the end of the first frame after it is in, the music with it.
TEST_F(LateSound, WaitsForWhatItNeedsWithoutHoldingAFrame) {
    Audio& audio = Audio::instance();
    int asked = 0;
    bool in = false;
    audio.setBackendAfterFirstFrame(
        [this]() -> std::unique_ptr<AudioBackend> {
            ++made;
            return std::make_unique<Recorder>(calls);
        },
        [&] { return ++asked, in; });
    audio.playBackgroundMusic("m_bg.mp3", true);
    EXPECT_EQ(asked, 0) << "asked before the first frame";
    audio.afterFrame();
    audio.afterFrame();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(made, 0);
    in = true;
    audio.afterFrame();
    audio.afterFrame();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(asked, 3) << "asked again once the backend was made";
    EXPECT_EQ(calls.said, (std::vector<std::string>{"music " + assetPath("m_bg.mp3") + " loop", "frame", "frame"}));
}

// An effect cannot wait for a frame: it makes the backend and plays on it, and a loop keeps the
// handle it got there, so that stopping it reaches the backend.
TEST_F(LateSound, AnEffectBeforeTheFirstFrameMakesTheBackendAtOnce) {
    Audio& audio = Audio::instance();
    audio.playBackgroundMusic("m_bg.mp3", false);
    int loop = audio.playEffect("m_click.mp3", true);
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(audio.isPlaying(loop));
    audio.afterFrame();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(calls.said, (std::vector<std::string>{"music " + assetPath("m_bg.mp3") + " once",
                                                    "effect " + assetPath("m_click.mp3"), "frame"}));
}

// Without a backend (no sound library, no device) the game plays on silently and traces the same.
TEST_F(LateSound, NoBackendLeavesTheGameSilentAndAsksOnce) {
    noLibrary = true;
    Audio& audio = Audio::instance();
    audio.playBackgroundMusic("m_bg.mp3", true);
    audio.afterFrame();
    int loop = audio.playEffect("m_click.mp3", true);
    audio.stopEffect(loop);
    audio.afterFrame();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(audio.backend(), nullptr);
    EXPECT_EQ(events(), (std::vector<std::string>{"music:m_bg.mp3", "effect:m_click.mp3", "effect_stop:m_click.mp3"}));
}

// A window given up before its first frame (or headless play setting no backend) makes none later.
TEST_F(LateSound, SettingABackendCancelsTheOneComing) {
    Audio& audio = Audio::instance();
    audio.playBackgroundMusic("m_bg.mp3", true);
    audio.setBackend(nullptr);
    audio.afterFrame();
    audio.playEffect("m_click.mp3");
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(audio.backendComing());
}

class SoundLibrary : public EngineTest {
protected:
    void TearDown() override {
        setMixerLibraryName(kMixerSoname);
        EngineTest::TearDown();
    }
};

TEST_F(SoundLibrary, IsLoadedBySonameWithEveryFunction) {
    std::string problem;
    const MixerLibrary* mix = mixerLibrary(&problem);
    ASSERT_NE(mix, nullptr) << problem;
    EXPECT_NE(mix->PlayChannel, nullptr);
    EXPECT_NE(mix->SetPanning, nullptr);
    EXPECT_EQ(mix, &mixer());
}

TEST_F(SoundLibrary, IsLoadedOffTheCallersThreadWhenAskedWhetherItIsReady) {
    setMixerLibraryName(kMixerSoname);
    bool ready = false;
    for (int i = 0; i < 5000 && !(ready = mixerLibraryReady()); ++i) SDL_Delay(1);
    ASSERT_TRUE(ready) << "not loaded within 5 s";
    EXPECT_NE(mixerLibrary(), nullptr);
}

TEST_F(SoundLibrary, MissingItTheGameIsSilentWithOneWarning) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setLogEcho(false);
    setMixerLibraryName("libSDL2_mixer-missing.so.0");
    std::string problem;
    EXPECT_EQ(mixerLibrary(&problem), nullptr);
    EXPECT_NE(problem.find("libSDL2_mixer-missing.so.0"), std::string::npos) << problem;
    EXPECT_EQ(makeMixerBackend(), nullptr);
    EXPECT_EQ(makeMixerBackend(), nullptr);
    auto warnings = trace("warning");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0]["text"].get<std::string>().rfind("no sound: ", 0), 0u) << warnings[0];
    // The library by its own name again: the device opens (SDL's dummy driver).
    setMixerLibraryName(kMixerSoname);
    auto backend = makeMixerBackend();
    EXPECT_NE(backend, nullptr);
    setLogEcho(true);
}

}  // namespace

// Once the first frame is on the screen, nothing is decoded on the game's thread: every picture a
// stage may show (a choice's layer, the celebration) and every sound is decoded beside the frames
// before the frame that first shows or plays it. Played as the window plays: each frame painted
// by the software renderer, the sound on SDL's dummy audio driver.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/audio/audio.h"
#include "engine/base/live_counts.h"
#include "engine/render/frame_painter.h"
#include "engine/scene/particles.h"
#include "harness/in_process_game.h"
#include "harness/screens.h"
#include "scenes/scene_layout.h"
#include "stages/stage_layout.h"

namespace {

// The text with every `from` replaced by `to`; `from` must be there `times` times.
std::string replaced(std::string text, const std::string& from, const std::string& to, int times) {
    int found = 0;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()), ++found)
        text.replace(at, from.size(), to);
    EXPECT_EQ(found, times) << "\"" << from << "\" in the saved game";
    return text;
}

std::string tap(eng::Vec2 at) {
    return "tap " + std::to_string(int(at.x)) + " " + std::to_string(int(at.y)) + "\n";
}

// Every option of a row of four tapped in turn, `apart` seconds apart, ending on `last`.
std::string everyOption(const eng::Vec2 (&row)[4], int last, const char* apart = "0.1") {
    std::string out;
    for (int i = 1; i <= 4; ++i) out += tap(row[(last + i) % 4]) + "wait " + apart + "\n";
    return out;
}

// The saved square-pizza game, and a round one that shows every sauce, meat and final topping.
std::vector<std::pair<std::string, std::string>> games() {
    std::string saved = in_process::readSource("tests/data/whole_game_script.txt");
    namespace at = layout;
    // The round pizza goes through the loading screen first, ten seconds or so longer.
    std::string round = replaced(saved, tap(at::selection1::square), tap(at::selection1::round) + "wait 12\n", 1);
    // A sauce takes a second to spread, and the row waits for it.
    round = replaced(round, tap(at::play5::sauceButtons[0]) + "wait 1.1\n",
                     everyOption(at::play5::sauceButtons, 2, "1.1"), 1);
    round = replaced(round, "wait 2.1\ndump\n" + tap(at::play8::buttons[1]),
                     "wait 2.1\ndump\n" + everyOption(at::play8::buttons, 3), 1);
    round = replaced(round, "wait 2.1\ndump\n" + tap(at::play9::buttons[2]),
                     "wait 2.1\ndump\n" + everyOption(at::play9::buttons, 0), 1);
    return {{"the saved game", saved}, {"a round game showing every choice", round}};
}

class DecodeAhead : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        auto mixer = eng::makeMixerBackend();
        if (!mixer) GTEST_SKIP() << "SKIPPED: SDL's dummy audio driver cannot be opened here";
        eng::Audio::instance().setBackend(std::move(mixer));
    }
    void TearDown() override {
        in_process::shutDown();
        eng::Audio::instance().setBackend(nullptr);
    }
};

TEST_F(DecodeAhead, AfterTheFirstFrameAWholeGameDecodesNothingOnTheGamesThread) {
    for (auto& [game, script] : games()) {
        SCOPED_TRACE(game);
        eng::ParticleSystem::seedRandom(0);
        in_process::launch(7);
        SoftwareScreen screen(360, 616);
        ASSERT_TRUE(screen.ok());
        eng::FramePainter painter;
        eng::Director& d = eng::Director::instance();
        const eng::FrameThreadDecodes& here = eng::frameThreadDecodes();
        long pictures = 0, sounds = 0, frames = 0;
        std::vector<std::string> scenes, late;
        in_process::playFrames(in_process::scriptOps(script), [&](long frame) {
            painter.paint(
                screen.renderer.get(), screen.surface.get(), d.designSize(),
                [&d](eng::RenderContext& c) { d.render(c); },
                [&d](eng::RenderContext& c) { return d.renderComing(c); });
            eng::Audio::instance().afterFrame(true);
            std::string scene = d.runningScene() ? d.runningScene()->className() : "";
            if (scenes.empty() || scenes.back() != scene) scenes.push_back(scene);
            if (frame > 1 && here.pictures != pictures)
                late.push_back("picture " + here.lastPicture + " at frame " + std::to_string(frame) + " in " + scene);
            if (frame > 1 && here.sounds != sounds)
                late.push_back("sound " + here.lastSound + " at frame " + std::to_string(frame) + " in " + scene);
            pictures = here.pictures, sounds = here.sounds, frames = frame;
        });
        in_process::shutDown();
        EXPECT_GT(frames, 5000);
        // The whole game was played, back to the menu.
        EXPECT_GE(scenes.size(), 13u);
        EXPECT_EQ(scenes.back(), "Home");
        for (const std::string& what : late) ADD_FAILURE() << "decoded on the game's thread: " << what;
    }
}

}  // namespace

// The saved whole game played as a window plays it: its script followed in game time while the
// frames come faster or slower than 60 a second. Steps that ran by the count of frames came early
// at 65 a second (the taps that start a pour, before the dough stage was ready for them) and the
// game stuck there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/frame_pacer.h"
#include "harness/in_process_game.h"
#include "support/engine_fixture.h"

namespace {

class ScriptPace : public EngineTest {
protected:
    void TearDown() override {
        in_process::shutDown();
        EngineTest::TearDown();
    }
};

TEST_F(ScriptPace, TheSavedGameIsPlayedToTheEndAtAnyFrameRate) {
    for (double rate : {58.0, 61.2, 65.0, 72.0}) {
        SCOPED_TRACE("frames a second: " + std::to_string(rate));
        in_process::launch(7);
        std::vector<eng::PlayOp> ops = in_process::wholeGameOps();
        ops.push_back({eng::PlayOp::Quit, 0, 0, 0, 0, 0, false, 0, {}});
        eng::ScriptClock script(std::move(ops));
        static const eng::RunOptions options;
        eng::Director& d = eng::Director::instance();
        std::vector<std::string> scenes;
        bool quit = false;
        for (long frame = 0; frame < 20 * 60 * 60 && !quit; ++frame) {
            while (const eng::PlayOp* op = script.nextDue()) {
                if (op->kind == eng::PlayOp::Quit) {
                    quit = true;
                    break;
                }
                eng::applyOp(*op, options, nullptr);
            }
            eng::Trace::instance().advanceClock(1.0 / rate);
            d.tick(1.0 / rate);
            script.played(1.0 / rate);
            std::string scene = d.runningScene() ? d.runningScene()->className() : "";
            if (scenes.empty() || scenes.back() != scene) scenes.push_back(scene);
        }
        EXPECT_TRUE(quit);
        // Every screen of the square game, and back to the menu.
        EXPECT_GE(scenes.size(), 13u) << ::testing::PrintToString(scenes);
        EXPECT_EQ(scenes.back(), "Home") << ::testing::PrintToString(scenes);
        in_process::shutDown();
    }
}

}  // namespace

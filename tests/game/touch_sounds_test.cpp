// A sound for every touch (--touch-sounds, part of --family): the drags of rolling and spreading
// and the mixer's turning sound while they move and stop when they stop; the taps and shakes the
// design leaves silent get theirs; without the option the game sounds as its design says.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "stages/stage_layout.h"
#include "support/headless.h"
#include "support/script.h"

namespace {

const eng::Vec2 kCentre = layout::screen::centre;

// n moves to and fro over the middle of the screen (the dough, the tray).
Script movesOverTheMiddle(int n) {
    Script s;
    s.times(n, [](Script& m, int i) { m.move(kCentre + eng::Vec2{i % 2 ? -10.0f : 10.0f, 0}); });
    return s;
}

// The times a looping effect of `file` starts and stops on its own.
struct LoopTimes {
    std::vector<double> starts, stops;
};
LoopTimes loopOf(const HeadlessRun& run, const std::string& file) {
    return {run.times("effect", "file", file), run.times("effect_stop", "file", file)};
}

// A pause with the finger down stops the loop within a few frames; moving again starts it again;
// lifting the finger stops it. Each drag stage.
TEST(TouchSounds, ADragsLoopSoundsWhileTheFingerMovesAndStopsWhenItStops) {
    struct Case {
        const char* stage;
        eng::Vec2 grab;
        const char* loop;
    } cases[] = {
        {"Play2", layout::play2::pinRest, "m_rolling.mp3"},
        {"Play3", layout::play3::spoonRest, "m_spreading.mp3"},
    };
    for (const Case& c : cases) {
        Script script;
        // 20 moves (20 frames), a rest of half a second, 20 more, then the finger lifts.
        script.wait(0.2).down(c.grab).then(movesOverTheMiddle(20)).wait(0.5);
        script.then(movesOverTheMiddle(20)).up(kCentre).wait(0.5);
        auto run = playScript(script, {"--start", c.stage, "--family", "on"});
        ASSERT_EQ(run.status, 0) << run.err;
        LoopTimes t = loopOf(run, c.loop);
        ASSERT_EQ(t.starts.size(), 2u) << c.stage;
        ASSERT_EQ(t.stops.size(), 2u) << c.stage;
        const double frame = 1.0 / 60;
        // The first stop: the rest began after the 20th move; it stops 0.15 s into it.
        double lastMove = t.starts[0] + 19 * frame;
        EXPECT_NEAR(t.stops[0] - lastMove, 0.15, 2 * frame) << c.stage;
        EXPECT_GT(t.starts[1], t.stops[0] + 0.3) << c.stage;
        // The lift stops it at once.
        EXPECT_NEAR(t.stops[1] - t.starts[1], 20 * frame, 2 * frame) << c.stage;
        // The design's own sounds stay: one click for the pick-up, never a stop of them all.
        EXPECT_EQ(run.times("effect", "file", "m_click.mp3").size(), 1u) << c.stage;
        EXPECT_TRUE(run.of("effects_stop").empty()) << c.stage;

        // Without the option (or with it turned off beside the family) the drag is silent.
        for (std::vector<std::string> args :
             {std::vector<std::string>{"--start", c.stage},
              std::vector<std::string>{"--start", c.stage, "--family", "on", "--touch-sounds", "off"}}) {
            auto quiet = playScript(script, args);
            EXPECT_TRUE(quiet.times("effect", "file", c.loop).empty()) << c.stage;
            EXPECT_TRUE(quiet.of("effect_stop").empty()) << c.stage;
        }
    }
}

std::string wholeGameScript() {
    std::ifstream in(std::string(PIZZA_SOURCE_DIR) + "/tests/data/whole_game_script.txt");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The saved whole game played with the family's options: during the drags of rolling and
// spreading a sound other than the click and the sparkle plays; the mixer's loop starts with
// its turning, not at the touch; the sugar tap clicks and the shakes rattle.
TEST(TouchSounds, AWholeFamilyGameSoundsAtEveryTouch) {
    auto run = playScript(wholeGameScript(), {"--seed", "7", "--family", "on"});
    ASSERT_EQ(run.status, 0) << run.err;
    auto sceneAt = [&](const std::string& name) {
        auto t = run.times("scene", "name", name);
        return t.empty() ? -1.0 : t.front();
    };
    struct Stage {
        const char* scene;
        const char* next;
        const char* loop;
    } stages[] = {{"Play2", "Play3", "m_rolling.mp3"}, {"Play3", "Play4", "m_spreading.mp3"}};
    for (const Stage& s : stages) {
        double from = sceneAt(s.scene), to = sceneAt(s.next);
        ASSERT_GT(from, 0) << s.scene;
        int others = 0;
        for (const auto& e : run.of("effect")) {
            double t = e["t"];
            std::string file = e["file"];
            if (t > from && t < to && file != "m_click.mp3" && file != "m_sparkle.mp3") {
                EXPECT_EQ(file, s.loop);
                ++others;
            }
        }
        EXPECT_GE(others, 1) << s.scene;
    }
    // The dough stage: 6 shakes (salt and sugar), a click for each of the six taps and the mixer's
    // loop once the mixer turns, which the design starts at the touch.
    double play1 = sceneAt("Play1"), play2 = sceneAt("Play2");
    auto within = [&](const std::vector<double>& times) {
        int n = 0;
        for (double t : times) n += t > play1 && t < play2;
        return n;
    };
    EXPECT_EQ(within(run.times("effect", "file", "m_shake.mp3")), 6);
    auto design = playScript(wholeGameScript(), {"--seed", "7"});
    EXPECT_EQ(within(run.times("effect", "file", "m_click.mp3")),
              within(design.times("effect", "file", "m_click.mp3")) + 3);  // sugar, milk, water
    auto mixing = run.times("effect", "file", "m_mixture.mp3"),
         designMixing = design.times("effect", "file", "m_mixture.mp3");
    ASSERT_EQ(designMixing.size(), 1u);
    ASSERT_FALSE(mixing.empty());
    EXPECT_GT(mixing.front(), designMixing.front());  // after the touch, with the first turn
}

}  // namespace

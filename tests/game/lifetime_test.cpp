// Lifetime: scenes come and go hundreds of times (the whole chain of a game, round and square,
// and the serving stage's Replay) and every node, action, texture and pixel surface they made goes
// with them. The engine's live counts must come back to their baseline exactly.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/base/live_counts.h"
#include "harness/in_process_game.h"
#include "support/engine_fixture.h"

namespace {

std::string replace(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

std::string countsText(const eng::LiveCounts& c) {
    return std::to_string(c.nodes) + " nodes, " + std::to_string(c.actions) + " actions, " +
           std::to_string(c.textures) + " textures, " + std::to_string(c.surfaces) + " surfaces";
}

class Lifetime : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::Trace::instance().open("");
        eng::Trace::instance().setObserver([this](const char* ev, const nlohmann::json& f) {
            if (std::string(ev) == "scene") {
                ++replacements;
                lastScene = f.value("name", std::string());
            } else if (std::string(ev) == "warning") {
                ADD_FAILURE() << f.dump();
            }
        });
    }
    void TearDown() override {
        eng::Trace::instance().setObserver(nullptr);
        in_process::shutDown();
        EngineTest::TearDown();
    }

    void play(const std::vector<eng::PlayOp>& ops) {
        for (const auto& op : ops) in_process::apply(op);
    }

    long replacements = 0;
    std::string lastScene;
};

TEST_F(Lifetime, FiveHundredSceneChangesLeaveNothingBehind) {
    // A square game with four extra servings (Replay, then eat the new pizza), back to the menu.
    std::string servings;
    for (int i = 0; i < 4; ++i) {
        servings += "tap 520 78\nwait 1.2\n";
        for (int bite = 0; bite < 15; ++bite) servings += "tap 335 333\n";
        servings += "wait 2.1\n";
    }
    const std::string square = in_process::readSource("tests/data/whole_game_script.txt");
    auto squareGame = in_process::scriptOps(replace(square, "tap 120 78\n", servings + "tap 120 78\n"));
    // The round game passes through the loading scene on its way to the dough stage.
    auto roundGame = in_process::scriptOps(replace(square, "tap 420 308\nwait 2.2\n", "tap 229 692\nwait 13\n"));

    // The first games fill the texture cache; what is live after them is the baseline.
    in_process::launch(7);
    play(squareGame);
    play(roundGame);
    ASSERT_EQ(lastScene, "Home");
    const eng::LiveCounts onHome = eng::liveCounts();
    in_process::shutDown();
    const eng::LiveCounts baseline = eng::liveCounts();
    EXPECT_EQ(baseline.nodes, 0);
    EXPECT_EQ(baseline.actions, 0);
    // With no scene left the cache holds no picture; what stays is the engine's own particle dot.
    EXPECT_EQ(eng::TextureCache::instance().stats().pictures, 0u);
    EXPECT_LE(baseline.textures, 1);

    in_process::launch(7);
    replacements = 0;
    int games = 0;
    while (replacements < 500) {
        long before = replacements;
        bool round = games++ % 2 == 1;
        play(round ? roundGame : squareGame);
        ASSERT_EQ(lastScene, "Home") << "game " << games;
        // Selection1, (the loading scene,) ten stages, (four servings,) the menu.
        ASSERT_EQ(replacements - before, round ? 13 : 16) << "game " << games << " did not play through";
        // Back on the menu at the same moment of it, the same objects are alive.
        EXPECT_EQ(eng::liveCounts(), onHome)
            << "game " << games << ": " << countsText(eng::liveCounts()) << ", was " << countsText(onHome);
    }
    in_process::shutDown();
    EXPECT_EQ(eng::liveCounts(), baseline) << countsText(eng::liveCounts()) << ", baseline " << countsText(baseline);
    std::printf("[ lifetime ] %ld scene changes in %d games; baseline %s\n", replacements, games,
                countsText(baseline).c_str());
}

}  // namespace

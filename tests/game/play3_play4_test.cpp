// The spreading and baking stages through the headless player.
#include <gtest/gtest.h>

#include <sstream>

#include "support/headless.h"

namespace {

std::string strokes(int n, int x = 420, int y = 600) {
    std::ostringstream s;
    for (int i = 0; i < n; ++i) s << "move " << x + (i % 2) * 10 << " " << y << "\n";
    return s.str();
}

TEST(Play3, TheTrayFollowsTheStoredShape) {
    struct Case {
        std::string store;
        const char* tray;
        const char* spread;
    } cases[] = {{"", "p3_roundTray.png", "p3_roundSpread.png"},
                 {R"({"Pizza": 0})", "p3_roundTray.png", "p3_roundSpread.png"},
                 {R"({"Pizza": 1})", "p3_squareTray.png", "p3_squareSpread.png"}};
    for (auto& c : cases) {
        auto run = playScript("dump\n", {"--start", "Play3"}, c.store);
        EXPECT_FALSE(findNode(run.lastDump(), c.tray).is_null()) << c.store;
        EXPECT_EQ(findNode(run.lastDump(), c.spread)["opacity"], 0) << c.store;
    }
}

TEST(Play3, TwoHundredFortyOneStrokesInsideTheAreaSpreadTheDough) {
    // x 200 is on the tray but left of the area (which starts 150 points right of the picture's
    // left edge, at 254): it moves the spoon and counts nothing.
    std::string script = "wait 0.2\ndown 165 338\n" + strokes(40, 200) + strokes(100) + "up 420 600\ndump\n" +
                         "down 165 338\n" + strokes(140) + "dump\n" + strokes(1) +
                         "dump\nwait 1.5\ntap 560 98\nwait 1.2\n";
    auto run = playScript(script, {"--start", "Play3"});
    auto d = run.dumps();
    EXPECT_EQ(findNode(d[0], "p3_roundSpread.png")["opacity"], 100);
    EXPECT_EQ(findNode(d[0], "p3_spreadingSpoon.png")["x"], 165);
    EXPECT_EQ(findNode(d[1], "p3_roundSpread.png")["opacity"], 240);
    EXPECT_FALSE(findNode(d[1], "c_btn_next.png")["visible"].get<bool>());
    EXPECT_EQ(findNode(d[2], "p3_roundSpread.png")["opacity"], 255);
    EXPECT_TRUE(findNode(d[2], "c_btn_next.png")["visible"].get<bool>());
    EXPECT_EQ(run.times("effect", "file", "m_sparkle.mp3").size(), 1u);
    EXPECT_EQ(run.of("transition").back()["to"], "Play4");
}

// Door at (280, 423), tray waiting at (320, 848), on button at (313, 623), Next at (560, 98).
const char* kBake = "wait 0.3\ntap 280 423\nwait 1.8\ntap 320 848\nwait 1.1\ntap 280 423\nwait 0.8\ntap 313 623\n";

TEST(Play4, TheQuickPlayersTimeline) {
    auto run =
        playScript(std::string("wait 0.3\ntap 280 423\nwait 0.55\ndump\nwait 0.1\ndump\nwait 1.1\ndump\n") +
                       "tap 320 848\nwait 1.05\ndump\ntap 280 423\nwait 0.75\ndump\ntap 313 623\nwait 2.48\ndump\n" +
                       "wait 2.62\ndump\nwait 0.2\ndump\n",
                   {"--start", "Play4"}, R"({"Pizza": 1})");
    ASSERT_EQ(run.status, 0) << run.err;
    auto d = run.dumps();
    auto doorAsset = [&](int i) {
        for (auto& n : allNodes(d[i]))
            if (n["z"] == 5 && n["kind"] == "sprite") return n["asset"].get<std::string>();
        return std::string();
    };
    EXPECT_EQ(doorAsset(0), "p4_ovenDoor_stage2.png");
    EXPECT_EQ(doorAsset(1), "p4_ovenDoor_stage3.png");
    auto tray = findNode(d[2], "p4_squareTray.png");
    EXPECT_EQ(tray["x"], 320);
    EXPECT_EQ(tray["y"], 848);
    EXPECT_EQ(findNode(d[3], "p4_squareTray.png")["y"], 428);
    EXPECT_EQ(doorAsset(4), "p4_ovenDoor_stage1.png");
    for (auto& n : allNodes(d[5])) {
        if (n["kind"] == "progress") {
            EXPECT_NEAR(n["percent"].get<double>(), 50, 1.0);
        }
    }
    EXPECT_FALSE(findNode(d[6], "c_btn_next.png")["visible"].get<bool>());
    EXPECT_TRUE(findNode(d[7], "c_btn_next.png")["visible"].get<bool>());
    EXPECT_EQ(run.times("effect", "file", "m_oven_1.mp3").size(), 1u);
    EXPECT_EQ(run.times("effect", "file", "m_doorclosed.mp3").size(), 1u);
    auto stop = run.times("effects_stop"), off = run.times("effect", "file", "m_overoff.mp3");
    ASSERT_EQ(stop.size(), 1u);
    ASSERT_EQ(off.size(), 1u);
    EXPECT_NEAR(off[0] - stop[0], 0.2, 1.5 / 60);
    EXPECT_NEAR(off[0] - run.times("effect", "file", "m_oven_1.mp3")[0], 5.2, 1.5 / 60);
}

TEST(Play4, TapsOutOfTurnDoNothing) {
    // On button, tray place, off button and Next before anything; then door twice while opening.
    auto run = playScript(
        "wait 0.3\ntap 313 623\ntap 320 848\ntap 425 623\ntap 560 98\ntap 280 423\ntap 280 423\n"
        "wait 0.2\ntap 320 848\nwait 2\ntap 313 623\n",
        {"--start", "Play4"});
    EXPECT_EQ(run.times("effect", "file", "m_click.mp3").size(), 1u);
    EXPECT_TRUE(run.times("effect", "file", "m_oven_1.mp3").empty());
}

TEST(Play4, NextSendsTheSlotCommandsAndFadesToTheSauce) {
    auto run =
        playScript(std::string(kBake) + "wait 2\ntap 560 98\nwait 3.3\ntap 560 98\nwait 1.2\n", {"--start", "Play4"});
    std::vector<std::string> commands;
    for (auto& b : run.of("bridge")) commands.push_back(b["command"]);
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands[0], "hideSlotB");
    EXPECT_EQ(commands[1], "showSlot3");
    EXPECT_EQ(run.of("transition").back()["to"], "Play5");
}

}  // namespace

// The dough stage through the headless player: the ingredient timeline, mixing and Next.
#include <gtest/gtest.h>

#include <sstream>

#include "support/headless.h"

namespace {

// The taps that put all six ingredients in, each once its container has arrived.
const char* kAllIngredients =
    "wait 1.6\ntap 320 848\n"  // oil; the flour bag has arrived 5.8 s later
    "wait 6\ntap 320 808\n"    // flour; the salt 5.0 s later
    "wait 5.2\ntap 320 798\n"  // salt; the sugar 7.9 s later
    "wait 8.1\ntap 320 798\n"  // sugar; the milk 6.9 s later
    "wait 7.1\ntap 320 848\n"  // milk; the water 4.5 s later
    "wait 4.7\ntap 370 853\n"  // water; the machine 4.5 s later
    "wait 4.7\n";

// n moves of one finger inside the mixing area (x 110..530, y 418..618), alternating points.
std::string mixMoves(int n, int finger = 0) {
    std::ostringstream s;
    for (int i = 0; i < n; ++i)
        s << "move " << (i % 2 ? 300 : 340) << " " << (i % 2 ? 480 : 520) << " " << finger << "\n";
    return s.str();
}

nlohmann::json node(const nlohmann::json& dump, const std::string& asset) {
    return findNode(dump, asset);
}

double effectTime(const HeadlessRun& run, const std::string& file, int nth = 0) {
    auto t = run.times("effect", "file", file);
    return nth < int(t.size()) ? t[nth] : -1;
}

TEST(Play1, SetUpSendsItsBridgeCommandsAndLaysOutTheShelf) {
    auto run = playScript("dump\n", {"--start", "Play1"});
    ASSERT_EQ(run.status, 0) << run.err;
    auto bridge = run.of("bridge");
    ASSERT_EQ(bridge.size(), 2u);
    EXPECT_EQ(bridge[0]["command"], "cacheSlot3");
    EXPECT_EQ(bridge[1]["command"], "showSlotB");
    auto d = run.lastDump();
    EXPECT_EQ(node(d, "p1_oil.png")["x"], 768);
    EXPECT_EQ(node(d, "p1_dish_oil.png")["scale_x"], 0);
    EXPECT_EQ(node(d, "p1_dish_mixture.png")["opacity"], 0);
    EXPECT_FALSE(node(d, "c_btn_next.png")["visible"].get<bool>());
    auto emitters = allNodes(d);
    int particles = 0;
    for (auto& n : emitters)
        if (n["kind"] == "particles") {
            ++particles;
            EXPECT_FALSE(n["visible"].get<bool>());
            EXPECT_TRUE(n["active"].get<bool>());
        }
    EXPECT_EQ(particles, 2);
    EXPECT_TRUE(run.of("warning").empty());
}

TEST(Play1, OilTimelineFromTheTap) {
    auto run = playScript("wait 0.5\ntap 320 848\nwait 5.7\ndump\nwait 0.2\ndump\n", {"--start", "Play1"});
    double tap = effectTime(run, "m_click.mp3");
    ASSERT_GT(tap, 0);  // the bottle is touchable while it slides in
    EXPECT_NEAR(effectTime(run, "m_pouring.mp3") - tap, 1.5, 1.5 / 60);
    auto stops = run.times("effects_stop");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_NEAR(stops[0] - tap, 2.5, 1.5 / 60);
    auto pour = run.of("effect")[1];
    EXPECT_EQ(pour["loop"], true);
    // The flour bag is on its way at 5.7 s and in place by 5.9 s.
    auto before = run.dumps()[0], after = run.dumps()[1];
    EXPECT_GT(node(before, "p1_flour.png")["x"].get<double>(), 320.5);
    EXPECT_EQ(node(after, "p1_flour.png")["x"], 320);
    EXPECT_EQ(node(after, "p1_flour.png")["y"], 808);
    EXPECT_NEAR(node(after, "p1_dish_oil.png")["scale_x"].get<double>(), 1.0, 1e-4);
    EXPECT_NEAR(node(after, "p1_oil.png")["x"].get<double>(), -1080, 1e-3);
}

TEST(Play1, ContainersDoNothingBeforeTheirTurn) {
    // Points inside the flour bag, salt shaker, machine and Next places, clear of the oil bottle.
    auto run = playScript("wait 2\ntap 395 720\ntap 320 701\ntap 400 990\ntap 560 98\ndump\n", {"--start", "Play1"});
    EXPECT_TRUE(run.of("effect").empty());
    auto d = run.lastDump();
    EXPECT_EQ(node(d, "p1_oil.png")["x"], 320);
    EXPECT_EQ(node(d, "p1_dish_flour.png")["scale_x"], 0);
}

TEST(Play1, TouchingTheWaitingContainerAgainWhileItPoursDoesNothing) {
    auto run = playScript("wait 1.6\ntap 320 848\nwait 0.2\ntap 320 848\nwait 2\ntap 320 848\n", {"--start", "Play1"});
    EXPECT_EQ(run.times("effect", "file", "m_click.mp3").size(), 1u);
    EXPECT_EQ(run.times("effect", "file", "m_pouring.mp3").size(), 1u);
}

TEST(Play1, EveryIngredientFollowsItsTimetable) {
    auto run = playScript(std::string(kAllIngredients) + "dump\n", {"--start", "Play1"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Oil, flour and salt click; sugar, milk and water do not.
    EXPECT_EQ(run.times("effect", "file", "m_click.mp3").size(), 3u);
    // Oil, milk and water pour with the looping sound, each stopped 1.0 or 1.5 s later.
    auto pours = run.times("effect", "file", "m_pouring.mp3");
    auto stops = run.times("effects_stop");
    ASSERT_EQ(pours.size(), 3u);
    ASSERT_EQ(stops.size(), 3u);
    EXPECT_NEAR(stops[0] - pours[0], 1.0, 1.5 / 60);
    EXPECT_NEAR(stops[1] - pours[1], 1.5, 1.5 / 60);
    EXPECT_NEAR(stops[2] - pours[2], 1.5, 1.5 / 60);
    auto d = run.lastDump();
    for (const char* layer : {"p1_dish_oil.png", "p1_dish_flour.png", "p1_dish_salt.png", "p1_dish_sugar.png",
                              "p1_dish_milk.png", "p1_dish_water.png"})
        EXPECT_NEAR(node(d, layer)["scale_x"].get<double>(), 1.0, 1e-4) << layer;
    EXPECT_EQ(node(d, "p1_machine.png")["x"], 320);
    EXPECT_EQ(node(d, "p1_machine.png")["y"], 868);
    // The shakers ended where they started their shake and left to the left.
    EXPECT_NEAR(node(d, "p1_salt.png")["x"].get<double>(), -1080, 1e-3);
    EXPECT_NEAR(node(d, "p1_sugar.png")["y"].get<double>(), 798, 1e-3);
    EXPECT_NEAR(node(d, "p1_water.png")["x"].get<double>(), 1080, 1e-3);
}

TEST(Play1, TheSaltShakesWithTheSprinkleForThreePointNineSeconds) {
    auto run = playScript(
        "wait 1.6\ntap 320 848\nwait 6\ntap 320 808\nwait 5.2\ntap 320 798\nwait 1.7\ndump\nwait 0.3\ndump\n"
        "wait 3.5\ndump\n",
        {"--start", "Play1"});
    auto d = run.dumps();
    auto sprinkle = [&](int i) {
        for (auto& n : allNodes(d[i]))
            if (n["kind"] == "particles" && n["z"] == 4) return n;
        return nlohmann::json();
    };
    EXPECT_TRUE(sprinkle(0)["visible"].get<bool>());
    EXPECT_GT(sprinkle(0)["y"].get<double>(), 668);  // bobbing up
    EXPECT_EQ(node(d[0], "p1_salt.png")["rotation"], 180);
    EXPECT_FALSE(sprinkle(2)["visible"].get<bool>());
    EXPECT_NEAR(sprinkle(2)["y"].get<double>(), 668, 1e-3);
}

TEST(Play1, TwoHundredThirtySixMovesInsideTheDishMixTheDough) {
    std::string script = std::string(kAllIngredients) + "down 320 868\n" + mixMoves(5) +
                         "move 600 1000\n" +  // outside the area: moves the machine, does not mix
                         mixMoves(230) + "dump\n" + mixMoves(1) + "dump\n" + mixMoves(3) + "dump\nup 300 480\ndump\n";
    auto run = playScript(script, {"--start", "Play1"});
    ASSERT_EQ(run.status, 0) << run.err;
    auto mixing = run.of("effect").back();
    EXPECT_EQ(mixing["file"], "m_mixture.mp3");
    EXPECT_EQ(mixing["loop"], true);
    auto d = run.dumps();
    EXPECT_EQ(node(d[0], "p1_dish_oil.png")["opacity"], 20);
    EXPECT_EQ(node(d[0], "p1_dish_mixture.png")["opacity"], 235);
    EXPECT_FALSE(node(d[0], "c_btn_next.png")["visible"].get<bool>());
    EXPECT_NEAR(node(d[0], "p1_machine.png")["x"].get<double>(), 300 - 50, 1e-3);  // follows the finger
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(node(d[i], "p1_dish_water.png")["opacity"], 0);
        EXPECT_EQ(node(d[i], "p1_dish_mixture.png")["opacity"], 255);
        EXPECT_TRUE(node(d[i], "c_btn_next.png")["visible"].get<bool>());
        EXPECT_EQ(node(d[i], "p1_machine.png")["x"], 320);
    }
    EXPECT_EQ(node(d[3], "p1_machine.png")["y"], 868);
}

TEST(Play1, LiftingTheFingerPausesMixingAndANewTouchGoesOn) {
    std::string script = std::string(kAllIngredients) + "down 320 868\n" + mixMoves(100) + "up 300 480\ndump\n" +
                         "down 320 868\n" + mixMoves(136) + "dump\n";
    auto run = playScript(script, {"--start", "Play1"});
    auto d = run.dumps();
    EXPECT_EQ(node(d[0], "p1_dish_oil.png")["opacity"], 155);
    EXPECT_EQ(node(d[0], "p1_machine.png")["x"], 320);
    EXPECT_EQ(node(d[0], "p1_machine.png")["y"], 868);
    EXPECT_EQ(run.times("effect", "file", "m_mixture.mp3").size(), 2u);
    // water's stop, the lift, and completion
    EXPECT_EQ(run.times("effects_stop").size(), 3u + 1 + 1);
    EXPECT_TRUE(node(d[1], "c_btn_next.png")["visible"].get<bool>());
}

TEST(Play1, ACancelledTouchLeavesTheMixerRunningUntilTheNextTouchEnds) {
    std::string script = std::string(kAllIngredients) + "down 320 868\n" + mixMoves(10) + "cancel 300 480\n" +
                         "wait 1\ndown 50 50\n" + mixMoves(10) + "dump\nup 50 50\n";
    auto run = playScript(script, {"--start", "Play1"});
    auto stops = run.times("effects_stop");
    double cancelAt = run.times("effect", "file", "m_mixture.mp3")[0] + 11.0 / 60;
    ASSERT_EQ(stops.size(), 4u);
    EXPECT_GT(stops.back(), cancelAt + 1.0);  // only the end of the next touch stopped the sound
    EXPECT_EQ(node(run.lastDump(), "p1_dish_oil.png")["opacity"], 235);
}

TEST(Play1, NextLeadsToTheRollingStage) {
    std::string script =
        std::string(kAllIngredients) + "down 320 868\n" + mixMoves(236) + "up 300 480\n" + "tap 560 98\nwait 1.5\n";
    auto run = playScript(script, {"--start", "Play1"});
    auto t = run.of("transition");
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.back()["to"], "Play2");
    EXPECT_EQ(t.back()["duration"], 1.0);
    EXPECT_EQ(run.of("effect").back()["file"], "m_click.mp3");
    EXPECT_EQ(run.of("scene").back()["name"], "Play2");
}

TEST(Play1, BackOpensTheExitOverlayWhileThingsKeepMoving) {
    auto run = playScript("wait 0.3\nback\nwait 1.5\ndump\n", {"--start", "Play1"});
    auto d = run.lastDump();
    EXPECT_TRUE(node(d, "e_overlay.png")["visible"].get<bool>());
    EXPECT_EQ(node(d, "p1_oil.png")["x"], 320);  // the slide-in went on beneath
}

}  // namespace

// The dough stage through the headless player: the ingredient timeline, mixing and Next.
#include <gtest/gtest.h>

#include "stages/stage_layout.h"
#include "support/headless.h"
#include "support/script.h"

namespace {

namespace place = layout::play1;
enum { Oil, Flour, Salt, Sugar, Milk, Water, Mixer };

// The taps that put all six ingredients in, each once its container has arrived.
Script allIngredients() {
    Script s;
    s.wait(1.6).tap(place::shelf[Oil]);    // the flour bag has arrived 5.8 s later
    s.wait(6).tap(place::shelf[Flour]);    // the salt 5.0 s later
    s.wait(5.2).tap(place::shelf[Salt]);   // the sugar 7.9 s later
    s.wait(8.1).tap(place::shelf[Sugar]);  // the milk 6.9 s later
    s.wait(7.1).tap(place::shelf[Milk]);   // the water 4.5 s later
    s.wait(4.7).tap(place::shelf[Water]);  // the mixer 4.5 s later
    s.wait(4.7);
    return s;
}

// Two points inside the mixing area (x 110..530, y 418..618), the finger's last one first.
const eng::Vec2 kMixPoints[2] = {{340, 520}, {300, 480}};

// n moves of one finger inside the mixing area, alternating between its two points.
Script mixMoves(int n, int finger = 0) {
    Script s;
    s.times(n, [&](Script& m, int i) { m.move(kMixPoints[i % 2], finger); });
    return s;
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
    EXPECT_EQ(node(d, "p1_oil.png")["x"], place::oilStart.x);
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
    auto run =
        playScript(Script().wait(0.5).tap(place::shelf[Oil]).wait(5.7).dump().wait(0.2).dump(), {"--start", "Play1"});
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
    EXPECT_EQ(node(after, "p1_flour.png")["x"], place::shelf[Flour].x);
    EXPECT_EQ(node(after, "p1_flour.png")["y"], place::shelf[Flour].y);
    EXPECT_NEAR(node(after, "p1_dish_oil.png")["scale_x"].get<double>(), 1.0, 1e-4);
    EXPECT_NEAR(node(after, "p1_oil.png")["x"].get<double>(), -1080, 1e-3);
}

TEST(Play1, ContainersDoNothingBeforeTheirTurn) {
    // Points inside the flour bag, salt shaker, mixer and Next places, clear of the oil bottle.
    auto run = playScript(Script()
                              .wait(2)
                              .tap(place::shelf[Flour] + eng::Vec2{75, -88})
                              .tap(place::shelf[Salt] + eng::Vec2{0, -97})
                              .tap(place::mixer + eng::Vec2{80, 122})
                              .tap(layout::stage::next)
                              .dump(),
                          {"--start", "Play1"});
    EXPECT_TRUE(run.of("effect").empty());
    auto d = run.lastDump();
    EXPECT_EQ(node(d, "p1_oil.png")["x"], place::shelf[Oil].x);
    EXPECT_EQ(node(d, "p1_dish_flour.png")["scale_x"], 0);
}

TEST(Play1, TouchingTheWaitingContainerAgainWhileItPoursDoesNothing) {
    const eng::Vec2 oil = place::shelf[Oil];
    auto run = playScript(Script().wait(1.6).tap(oil).wait(0.2).tap(oil).wait(2).tap(oil), {"--start", "Play1"});
    EXPECT_EQ(run.times("effect", "file", "m_click.mp3").size(), 1u);
    EXPECT_EQ(run.times("effect", "file", "m_pouring.mp3").size(), 1u);
}

TEST(Play1, EveryIngredientFollowsItsTimetable) {
    auto run = playScript(allIngredients().dump(), {"--start", "Play1"});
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
    EXPECT_EQ(node(d, "p1_machine.png")["x"], place::mixer.x);
    EXPECT_EQ(node(d, "p1_machine.png")["y"], place::mixer.y);
    // The shakers ended where they started their shake and left to the left.
    EXPECT_NEAR(node(d, "p1_salt.png")["x"].get<double>(), -1080, 1e-3);
    EXPECT_NEAR(node(d, "p1_sugar.png")["y"].get<double>(), 798, 1e-3);
    EXPECT_NEAR(node(d, "p1_water.png")["x"].get<double>(), 1080, 1e-3);
}

TEST(Play1, TheSaltShakesWithTheSprinkleForThreePointNineSeconds) {
    auto run = playScript(Script()
                              .wait(1.6)
                              .tap(place::shelf[Oil])
                              .wait(6)
                              .tap(place::shelf[Flour])
                              .wait(5.2)
                              .tap(place::shelf[Salt])
                              .wait(1.7)
                              .dump()
                              .wait(0.3)
                              .dump()
                              .wait(3.5)
                              .dump(),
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
    Script script = allIngredients();
    script.down(place::mixer).then(mixMoves(5));
    script.move({600, 1000});  // outside the area: moves the machine, does not mix
    script.then(mixMoves(230)).dump().then(mixMoves(1)).dump().then(mixMoves(3)).dump().up(kMixPoints[1]).dump();
    auto run = playScript(script, {"--start", "Play1"});
    ASSERT_EQ(run.status, 0) << run.err;
    auto mixing = run.of("effect").back();
    EXPECT_EQ(mixing["file"], "m_mixture.mp3");
    EXPECT_EQ(mixing["loop"], true);
    auto d = run.dumps();
    EXPECT_EQ(node(d[0], "p1_dish_oil.png")["opacity"], 20);
    EXPECT_EQ(node(d[0], "p1_dish_mixture.png")["opacity"], 235);
    EXPECT_FALSE(node(d[0], "c_btn_next.png")["visible"].get<bool>());
    // follows the finger
    EXPECT_NEAR(node(d[0], "p1_machine.png")["x"].get<double>(), kMixPoints[1].x + place::mixerGrip.x, 1e-3);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(node(d[i], "p1_dish_water.png")["opacity"], 0);
        EXPECT_EQ(node(d[i], "p1_dish_mixture.png")["opacity"], 255);
        EXPECT_TRUE(node(d[i], "c_btn_next.png")["visible"].get<bool>());
        EXPECT_EQ(node(d[i], "p1_machine.png")["x"], place::mixer.x);
    }
    EXPECT_EQ(node(d[3], "p1_machine.png")["y"], place::mixer.y);
}

TEST(Play1, LiftingTheFingerPausesMixingAndANewTouchGoesOn) {
    Script script = allIngredients();
    script.down(place::mixer).then(mixMoves(100)).up(kMixPoints[1]).dump();
    script.down(place::mixer).then(mixMoves(136)).dump();
    auto run = playScript(script, {"--start", "Play1"});
    auto d = run.dumps();
    EXPECT_EQ(node(d[0], "p1_dish_oil.png")["opacity"], 155);
    EXPECT_EQ(node(d[0], "p1_machine.png")["x"], place::mixer.x);
    EXPECT_EQ(node(d[0], "p1_machine.png")["y"], place::mixer.y);
    EXPECT_EQ(run.times("effect", "file", "m_mixture.mp3").size(), 2u);
    // water's stop, the lift, and completion
    EXPECT_EQ(run.times("effects_stop").size(), 3u + 1 + 1);
    EXPECT_TRUE(node(d[1], "c_btn_next.png")["visible"].get<bool>());
}

TEST(Play1, ACancelledTouchLeavesTheMixerRunningUntilTheNextTouchEnds) {
    Script script = allIngredients();
    script.down(place::mixer).then(mixMoves(10)).cancel(kMixPoints[1]);
    script.wait(1).down({50, 50}).then(mixMoves(10)).dump().up({50, 50});
    auto run = playScript(script, {"--start", "Play1"});
    auto stops = run.times("effects_stop");
    double cancelAt = run.times("effect", "file", "m_mixture.mp3")[0] + 11.0 / 60;
    ASSERT_EQ(stops.size(), 4u);
    EXPECT_GT(stops.back(), cancelAt + 1.0);  // only the end of the next touch stopped the sound
    EXPECT_EQ(node(run.lastDump(), "p1_dish_oil.png")["opacity"], 235);
}

TEST(Play1, NextLeadsToTheRollingStage) {
    Script script = allIngredients();
    script.down(place::mixer).then(mixMoves(236)).up(kMixPoints[1]).tap(layout::stage::next).wait(1.5);
    auto run = playScript(script, {"--start", "Play1"});
    auto t = run.of("transition");
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.back()["to"], "Play2");
    EXPECT_EQ(t.back()["duration"], 1.0);
    EXPECT_EQ(run.of("effect").back()["file"], "m_click.mp3");
    EXPECT_EQ(run.of("scene").back()["name"], "Play2");
}

TEST(Play1, BackOpensTheExitOverlayWhileThingsKeepMoving) {
    auto run = playScript(Script().wait(0.3).back().wait(1.5).dump(), {"--start", "Play1"});
    auto d = run.lastDump();
    EXPECT_TRUE(node(d, "e_overlay.png")["visible"].get<bool>());
    EXPECT_EQ(node(d, "p1_oil.png")["x"], place::shelf[Oil].x);  // the slide-in went on beneath
}

}  // namespace

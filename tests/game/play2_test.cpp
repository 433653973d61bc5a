// The rolling stage: picking up the pin, growing the dough move by move, the burst and Next.
#include <gtest/gtest.h>

#include "stages/stage_layout.h"
#include "support/headless.h"
#include "support/script.h"

namespace {

const eng::Vec2 kPin = layout::play2::pinRest;

// n moves over the middle of the dough, 10 points either side of its centre.
Script movesOverDough(int n) {
    Script s;
    s.times(n, [](Script& m, int i) { m.move(layout::screen::centre + eng::Vec2{i % 2 ? -10.0f : 10.0f, 0}); });
    return s;
}

TEST(Play2, OneHundredSixtyOneMovesOverTheDoughRollItOut) {
    Script script;
    script.wait(0.2).down(kPin).then(movesOverDough(80)).move({40, 1000}).up({40, 1000}).dump();
    script.down(kPin).then(movesOverDough(80)).dump().then(movesOverDough(1)).dump().wait(0.25).dump();
    script.wait(1.2).dump().down(kPin).move(layout::screen::centre).up(layout::screen::centre);
    auto run = playScript(script, {"--start", "Play2"});
    ASSERT_EQ(run.status, 0) << run.err;
    auto d = run.dumps();
    auto dough = [&](int i) { return findNode(d[i], "p2_mixture.png")["scale_x"].get<double>(); };
    auto pin = [&](int i) { return findNode(d[i], "p2_rollingStick.png"); };
    EXPECT_NEAR(dough(0), 0.6, 1e-4);
    EXPECT_EQ(pin(0)["x"], kPin.x);  // lifting the finger put the pin back
    EXPECT_NEAR(dough(1), 1.0, 1e-4);
    EXPECT_FALSE(findNode(d[1], "c_btn_next.png")["visible"].get<bool>());
    EXPECT_GT(dough(2), 1.0);
    EXPECT_TRUE(findNode(d[2], "c_btn_next.png")["visible"].get<bool>());
    EXPECT_EQ(pin(2)["y"], kPin.y);
    // The burst: restarted 0.2 s after completion with the sparkle, stopped 1.0 s later.
    auto sparkles = run.times("effect", "file", "m_sparkle.mp3");
    ASSERT_EQ(sparkles.size(), 1u);
    nlohmann::json burst;
    for (auto& n : allNodes(d[3]))
        if (n["kind"] == "particles") burst = n;
    EXPECT_TRUE(burst["active"].get<bool>());
    EXPECT_EQ(burst["asset"], "c_star.png");
    EXPECT_GT(burst["particles"].get<int>(), 50);
    for (auto& n : allNodes(d[4]))
        if (n["kind"] == "particles") {
            EXPECT_FALSE(n["active"].get<bool>());
        }
    // Two pick-ups clicked; the pin cannot be picked up once the dough is done.
    EXPECT_EQ(run.times("effect", "file", "m_click.mp3").size(), 2u);
}

TEST(Play2, ADragThatStartsAwayFromThePinRollsNothing) {
    auto run =
        playScript(Script().wait(0.2).drag({100, 600}, kPin, 20).drag({100, 600}, layout::screen::centre, 20).dump(),
                   {"--start", "Play2"});
    EXPECT_NEAR(findNode(run.lastDump(), "p2_mixture.png")["scale_x"].get<double>(), 0.2, 1e-6);
    EXPECT_TRUE(run.of("effect").empty());
}

}  // namespace

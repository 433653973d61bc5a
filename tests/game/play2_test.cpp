// The rolling stage: picking up the pin, growing the dough move by move, the burst and Next.
#include <gtest/gtest.h>

#include <sstream>

#include "support/headless.h"

namespace {

std::string movesOverDough(int n) {
    std::ostringstream s;
    for (int i = 0; i < n; ++i) s << "move " << (i % 2 ? 310 : 330) << " 548\n";
    return s.str();
}

TEST(Play2, OneHundredSixtyOneMovesOverTheDoughRollItOut) {
    std::string script = "wait 0.2\ndown 331 248\n" + movesOverDough(80) + "move 40 1000\nup 40 1000\ndump\n" +
                         "down 331 248\n" + movesOverDough(80) + "dump\n" + movesOverDough(1) +
                         "dump\nwait 0.25\ndump\n" + "wait 1.2\ndump\ndown 331 248\nmove 320 548\nup 320 548\n";
    auto run = playScript(script, {"--start", "Play2"});
    ASSERT_EQ(run.status, 0) << run.err;
    auto d = run.dumps();
    auto dough = [&](int i) { return findNode(d[i], "p2_mixture.png")["scale_x"].get<double>(); };
    auto pin = [&](int i) { return findNode(d[i], "p2_rollingStick.png"); };
    EXPECT_NEAR(dough(0), 0.6, 1e-4);
    EXPECT_EQ(pin(0)["x"], 331);  // lifting the finger put the pin back
    EXPECT_NEAR(dough(1), 1.0, 1e-4);
    EXPECT_FALSE(findNode(d[1], "c_btn_next.png")["visible"].get<bool>());
    EXPECT_GT(dough(2), 1.0);
    EXPECT_TRUE(findNode(d[2], "c_btn_next.png")["visible"].get<bool>());
    EXPECT_EQ(pin(2)["y"], 248);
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
    auto run = playScript("wait 0.2\ndrag 100 600 331 248 20\ndrag 100 600 320 548 20\ndump\n", {"--start", "Play2"});
    EXPECT_NEAR(findNode(run.lastDump(), "p2_mixture.png")["scale_x"].get<double>(), 0.2, 1e-6);
    EXPECT_TRUE(run.of("effect").empty());
}

}  // namespace

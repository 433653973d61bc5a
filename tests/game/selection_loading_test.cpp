// Shape choice, the loading scene and the splash scene through the headless player.
#include <gtest/gtest.h>

#include <set>

#include "scenes/scene_layout.h"
#include "support/headless.h"
#include "support/script.h"

namespace {

namespace shape = layout::selection1;

// From the main menu to the shape choice: Play at 0.5 s, the fade ends at about 1.52 s.
Script toSelection() {
    Script s;
    // The script ends at about 1.7 s, nearly 0.2 s after the fade, so a tap added next reaches the
    // shape choice and not the fade.
    s.wait(0.5).tap(layout::home::play).wait(1.2);
    return s;
}

// Lists the scenes in the order they were entered. The tests compare the whole list, so an extra,
// missing or repeated scene fails as surely as a wrong one.
std::vector<std::string> sceneNames(const HeadlessRun& run) {
    std::vector<std::string> out;
    for (auto& s : run.of("scene")) out.push_back(s["name"]);
    return out;
}

TEST(Selection1, RoundGoesThroughTheLoadingSceneAndStoresZeroWhenTheWaitEnds) {
    // The store starts at 1 so that choosing round has to replace a different value. The last wait
    // of 12 s outlasts the loading scene, which needs at most 5 + 4 + 0.8 s before its fade to the
    // dough stage.
    auto run = playScript(toSelection().tap(shape::round).dump().wait(0.9).dump().wait(0.3).wait(12), {"--seed", "1"},
                          R"({"Pizza": 1})");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(sceneNames(run), (std::vector<std::string>{"Home", "Selection1", "ProgressClassScene", "Play1"}));
    auto tick = findNode(run.dumps()[0], "s1_tick.png");
    EXPECT_TRUE(tick["visible"].get<bool>());
    EXPECT_EQ(tick["x"], shape::round.x);
    EXPECT_EQ(tick["y"], shape::round.y);
    auto stores = run.of("store");
    ASSERT_EQ(stores.size(), 1u);
    EXPECT_EQ(stores[0]["key"], "Pizza");
    EXPECT_EQ(stores[0]["value"], 0);
    double touch = run.times("effect")[1];  // [0] is the Play click
    EXPECT_NEAR(stores[0]["t"].get<double>() - touch, 1.0, 1.5 / 60);
    auto t = run.of("transition");
    // Entry [0] is the fade from Home to the shape choice; [1] is the one the choice causes.
    EXPECT_EQ(t[1]["to"], "ProgressClassScene");
    EXPECT_EQ(t[1]["duration"], 1.0);
    EXPECT_NEAR(t[1]["t"].get<double>() - touch, 1.0, 1.5 / 60);
}

TEST(Selection1, SquareGoesStraightToTheDoughStageAndStoresOneTwice) {
    auto run = playScript(toSelection().tap(shape::square).wait(2.5));
    EXPECT_EQ(sceneNames(run), (std::vector<std::string>{"Home", "Selection1", "Play1"}));
    auto stores = run.of("store");
    ASSERT_EQ(stores.size(), 2u);
    double touch = run.times("effect")[1];
    // The first store happens in the same frame as the touch, hence the tiny tolerance. The second
    // comes when the 1 s wait ends, which can only be timed to a frame.
    EXPECT_NEAR(stores[0]["t"].get<double>(), touch, 1e-9);
    EXPECT_NEAR(stores[1]["t"].get<double>() - touch, 1.0, 1.5 / 60);
    for (auto& s : stores) EXPECT_EQ(s["value"], 1);
}

TEST(Selection1, TouchesOutsideTheButtonsOrAfterAChoiceDoNothing) {
    auto run = playScript(
        toSelection().tap({60, 1000}).tap({600, 60}).tap(shape::square).tap(shape::round).tap(shape::square));
    EXPECT_EQ(run.of("effect").size(), 2u);  // Play's click and the one choice
    // Square stores at once and again 1 s later. The script ends before the second store is due,
    // so a single entry means a single accepted choice.
    EXPECT_EQ(run.of("store").size(), 1u);
}

TEST(Selection1, ButtonBoxesFollowThePulse) {
    // 140 points right of the round button's centre: inside at scale 1.1 (143), outside at 0.9 (117).
    // The pulse started with the fade, at 0.52 s: largest at 2.52 s, smallest at 3.52 s.
    const eng::Vec2 edge = shape::round + eng::Vec2{140, 0};
    // toSelection ends at about 1.7 s, so waiting 0.78 or 1.78 s more puts the tap near 2.5 or 3.5
    // s, close to the two extremes of the pulse.
    auto atLarge = playScript(toSelection().wait(0.78).tap(edge));
    auto atSmall = playScript(toSelection().wait(1.78).tap(edge));
    // One effect is Play's click alone, so the tap missed; two means that the round button took
    // it.
    EXPECT_EQ(atSmall.of("effect").size(), 1u);
    EXPECT_EQ(atLarge.of("effect").size(), 2u);
}

TEST(Selection1, BackReturnsToHomeAtOnceWithoutSound) {
    auto run = playScript(toSelection().back().wait(1.5));
    EXPECT_EQ(sceneNames(run), (std::vector<std::string>{"Home", "Selection1", "Home"}));
    // The one effect is Play's click from toSelection, so Back itself made no sound.
    EXPECT_EQ(run.of("effect").size(), 1u);
    EXPECT_EQ(run.of("transition").back()["duration"], 1.0);
}

TEST(Selection1, BackDuringTheWaitMakesExactlyOneSceneChange) {
    for (eng::Vec2 choice : {shape::round, shape::square}) {
        // Back comes halfway through the 1 s wait. The 3 s that follow run well past the moment
        // the choice would have changed the scene, so a delayed change that outlived Back would
        // show up as a third transition.
        auto run = playScript(toSelection().tap(choice).wait(0.5).back().wait(3));
        EXPECT_EQ(sceneNames(run), (std::vector<std::string>{"Home", "Selection1", "Home"})) << choice.x;
        EXPECT_EQ(run.of("transition").size(), 2u) << choice.x;
        EXPECT_TRUE(run.of("warning").empty()) << choice.x;
    }
}

TEST(ProgressClassScene, WaitsTwoThreeOrFourSecondsAndEndsCentred) {
    std::set<int> waits;
    for (int seed = 1; seed <= 12; ++seed) {
        // The longest case is 5 + 4 s, then 0.8 s to the fade and 0.8 s of fade, 10.6 s in all, so
        // 11 s also takes in the dough stage's two commands.
        auto run = playScript("wait 11\n", {"--start", "ProgressClassScene", "--seed", std::to_string(seed)});
        ASSERT_EQ(run.status, 0) << run.err;
        auto bridge = run.of("bridge");
        ASSERT_EQ(bridge.size(), 4u);  // cacheslot3, showslot2, then the dough stage's two
        EXPECT_EQ(bridge[0]["command"], "cacheslot3");
        EXPECT_EQ(bridge[1]["command"], "showslot2");
        // With --start, the scene under test is the second scene event, so its beginning is at
        // [1].
        double start = run.times("scene")[1];
        // showslot2 is sent when the random wait ends, 5 s plus that wait after the scene begins.
        // Sent 8 s in, it gives a wait of 3.
        double w = bridge[1]["t"].get<double>() - start - 5.0;
        int whole = int(std::lround(w));
        EXPECT_NEAR(w, whole, 1.5 / 60) << "seed " << seed;
        waits.insert(whole);
        auto t = run.of("transition");
        EXPECT_EQ(t.back()["to"], "Play1");
        EXPECT_EQ(t.back()["duration"], 0.8);
        EXPECT_NEAR(t.back()["t"].get<double>() - bridge[1]["t"].get<double>(), 0.8, 1.5 / 60);
        if (seed <= 3) {
            // Just before the fade the bar rests at the centre.
            std::string script = "wait " + std::to_string(5 + whole + 0.6) + "\ndump\n";
            auto again = playScript(script, {"--start", "ProgressClassScene", "--seed", std::to_string(seed)});
            auto bar = findNode(again.lastDump(), "pc_load_bar.png");
            EXPECT_EQ(bar["x"], layout::screen::centre.x);
            EXPECT_EQ(bar["y"], layout::screen::centre.y);
        }
    }
    // Comparing whole sets fails both on a wait outside 2 to 4 and on one that none of the twelve
    // seeds draws.
    EXPECT_EQ(waits, (std::set<int>{2, 3, 4}));
}

TEST(ProgressClassScene, TouchesAndBackChangeNothing) {
    auto quiet = playScript("wait 11\n", {"--start", "ProgressClassScene", "--seed", "5"});
    auto busy = playScript(Script().wait(1).tap(layout::screen::centre).back().drag({10, 10}, {600, 1000}, 5).wait(9.8),
                           {"--start", "ProgressClassScene", "--seed", "5"});
    EXPECT_TRUE(busy.of("effect").empty());
    // Both runs share a seed and so the same random wait. The times are compared exactly, so input
    // that delayed the fade by even one frame would fail.
    EXPECT_EQ(quiet.times("transition").back(), busy.times("transition").back());
}

TEST(SplashScene, ShowsForOneAndAHalfSecondsThenFadesToHome) {
    auto run = playScript("dump\nwait 2.5\n", {"--start", "SplashScene"});
    EXPECT_EQ(run.of("bridge")[0]["command"], "cacheslot2");
    auto splash = findNode(run.dumps()[0], "Splash.png");
    EXPECT_EQ(splash["x"], layout::screen::centre.x);
    auto t = run.of("transition");
    EXPECT_EQ(t.back()["to"], "Home");
    EXPECT_EQ(t.back()["duration"], 0.8);
    EXPECT_NEAR(t.back()["t"].get<double>() - run.times("scene")[1], 1.5, 1.5 / 60);
}

TEST(Background, ADelayInTheBackgroundContinuesWhereItStood) {
    // Half of the 1 s wait has passed when the game goes to the background, and the other half
    // must still run after the return. The fade is therefore due about 6 s after the touch; a
    // delay that kept counting would fire on return, at about 5.5 s.
    auto run = playScript(toSelection().tap(shape::square).wait(0.5).background().wait(5).foreground().wait(2));
    auto t = run.of("transition");
    ASSERT_EQ(t.size(), 2u);
    double touch = run.times("effect")[1];
    // 1 s of wait, of which 5 s in the background did not count (plus the two lifecycle frames).
    EXPECT_NEAR(t[1]["t"].get<double>() - touch, 1.0 + 5.0 + 2.0 / 60, 2.0 / 60);
}

}  // namespace

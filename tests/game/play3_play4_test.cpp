// The spreading and baking stages through the headless player.
#include <gtest/gtest.h>

#include "stages/stage_layout.h"
#include "support/headless.h"
#include "support/script.h"

namespace {

namespace oven = layout::play4;
// The scripts put the finger down here to take the spoon. Lifting the finger sends the spoon back,
// so a second round of strokes has to start with down(kSpoon) again.
const eng::Vec2 kSpoon = layout::play3::spoonRest;

// n strokes of 10 points to and fro, from `at`; the default lies inside the spreading area.
Script strokes(int n, eng::Vec2 at = {420, 600}) {
    Script s;
    // The x offset alternates between 0 and 10, so two successive moves never land on the same
    // point and a whole round stays within 10 points of `at`.
    s.times(n, [&](Script& m, int i) { m.move(at + eng::Vec2{float(i % 2) * 10, 0}); });
    return s;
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
        // Each case gets a run of its own, because the shape is read from the store handed to that
        // run. The spread picture must already be in the scene at opacity 0, before any stroke.
        auto run = playScript("dump\n", {"--start", "Play3"}, c.store);
        EXPECT_FALSE(findNode(run.lastDump(), c.tray).is_null()) << c.store;
        EXPECT_EQ(findNode(run.lastDump(), c.spread)["opacity"], 0) << c.store;
    }
}

TEST(Play3, TwoHundredFortyOneStrokesInsideTheAreaSpreadTheDough) {
    // x 200 is on the tray but left of the area (which starts 150 points right of the picture's
    // left edge, at 254): it moves the spoon and counts nothing.
    Script script;
    // The 40 strokes at x 200 and 210 fall left of 254 and add nothing; the next 100 count, so the
    // first dump shows opacity 100. Putting the finger down and lifting it do not count either.
    script.wait(0.2).down(kSpoon).then(strokes(40, {200, 600})).then(strokes(100)).up({420, 600}).dump();
    // The count survives the lift: 100 + 140 gives opacity 240 with Next still hidden. One stroke
    // more, the 241st, finishes the dough, and the opacity jumps to 255 instead of going to 241.
    script.down(kSpoon).then(strokes(140)).dump().then(strokes(1)).dump();
    script.wait(1.5).tap(layout::stage::next).wait(1.2);
    auto run = playScript(script, {"--start", "Play3"});
    auto d = run.dumps();
    EXPECT_EQ(findNode(d[0], "p3_roundSpread.png")["opacity"], 100);
    EXPECT_EQ(findNode(d[0], "p3_spreadingSpoon.png")["x"], kSpoon.x);
    EXPECT_EQ(findNode(d[1], "p3_roundSpread.png")["opacity"], 240);
    EXPECT_FALSE(findNode(d[1], "c_btn_next.png")["visible"].get<bool>());
    EXPECT_EQ(findNode(d[2], "p3_roundSpread.png")["opacity"], 255);
    EXPECT_TRUE(findNode(d[2], "c_btn_next.png")["visible"].get<bool>());
    EXPECT_EQ(run.times("effect", "file", "m_sparkle.mp3").size(), 1u);
    EXPECT_EQ(run.of("transition").back()["to"], "Play4");
}

// Open the door, push the waiting tray in, shut the door, switch the oven on.
Script bake() {
    // The waits are a little longer than those after which the timeline test finds each step
    // finished (1.75, 1.05 and 0.75 s). A shorter wait could lose the next tap, since taps out of
    // turn are ignored. The script ends on the switch, so the caller must wait for the baking
    // itself.
    Script s;
    s.wait(0.3)
        .tap(oven::door)
        .wait(1.8)
        .tap(oven::trayWaiting)
        .wait(1.1)
        .tap(oven::door)
        .wait(0.8)
        .tap(oven::onButton);
    return s;
}

TEST(Play4, TheQuickPlayersTimeline) {
    Script script;
    // The door's second picture is still up 0.55 s after the tap and the third has replaced it by
    // 0.65 s. At 1.75 s the tray stands at its waiting place.
    script.wait(0.3).tap(oven::door).wait(0.55).dump().wait(0.1).dump().wait(1.1).dump();
    script.tap(oven::trayWaiting).wait(1.05).dump().tap(oven::door).wait(0.75).dump();
    // Counted from the switch, these dumps fall at 2.48, 5.10 and 5.30 s, either side of the 5.2 s
    // at which the oven goes off and Next appears.
    script.tap(oven::onButton).wait(2.48).dump().wait(2.62).dump().wait(0.2).dump();
    auto run = playScript(script, {"--start", "Play4"}, R"({"Pizza": 1})");
    ASSERT_EQ(run.status, 0) << run.err;
    auto d = run.dumps();
    // The door's picture changes with its stage, so the door is found by its depth, z 5, and not
    // by file name. With no match the empty string makes the comparison fail.
    auto doorAsset = [&](int i) {
        for (auto& n : allNodes(d[i]))
            if (n["z"] == 5 && n["kind"] == "sprite") return n["asset"].get<std::string>();
        return std::string();
    };
    EXPECT_EQ(doorAsset(0), "p4_ovenDoor_stage2.png");
    EXPECT_EQ(doorAsset(1), "p4_ovenDoor_stage3.png");
    auto tray = findNode(d[2], "p4_squareTray.png");
    EXPECT_EQ(tray["x"], oven::trayWaiting.x);
    EXPECT_EQ(tray["y"], oven::trayWaiting.y);
    EXPECT_EQ(findNode(d[3], "p4_squareTray.png")["y"], oven::trayInOven.y);
    EXPECT_EQ(doorAsset(4), "p4_ovenDoor_stage1.png");
    for (auto& n : allNodes(d[5])) {
        if (n["kind"] == "progress") {
            // The bar fills over the 5 s before the effects stop, so 2.48 s gives 49.6 percent.
            EXPECT_NEAR(n["percent"].get<double>(), 50, 1.0);
        }
    }
    EXPECT_FALSE(findNode(d[6], "c_btn_next.png")["visible"].get<bool>());
    EXPECT_TRUE(findNode(d[7], "c_btn_next.png")["visible"].get<bool>());
    EXPECT_EQ(run.times("effect", "file", "m_oven_1.mp3").size(), 1u);
    EXPECT_EQ(run.times("effect", "file", "m_doorclosed.mp3").size(), 1u);
    auto stop = run.times("effects_stop"), off = run.times("effect", "file", "m_overoff.mp3");
    // These two are asserted because the lines below index [0], which must not happen on an empty
    // list.
    ASSERT_EQ(stop.size(), 1u);
    ASSERT_EQ(off.size(), 1u);
    // The tolerance is one and a half frames at 60 frames a second, 25 ms.
    EXPECT_NEAR(off[0] - stop[0], 0.2, 1.5 / 60);
    EXPECT_NEAR(off[0] - run.times("effect", "file", "m_oven_1.mp3")[0], 5.2, 1.5 / 60);
}

TEST(Play4, TapsOutOfTurnDoNothing) {
    // On button, tray place, off button and Next before anything; then door twice while opening.
    auto run = playScript(Script()
                              .wait(0.3)
                              .tap(oven::onButton)
                              .tap(oven::trayWaiting)
                              .tap(oven::offButton)
                              .tap(layout::stage::next)
                              .tap(oven::door)
                              .tap(oven::door)
                              .wait(0.2)
                              .tap(oven::trayWaiting)
                              .wait(2)
                              .tap(oven::onButton),
                          {"--start", "Play4"});
    // Only the first tap on the door is in turn, so it alone clicks. By the last tap the door is
    // open but the tray is still outside, and the oven must stay silent.
    EXPECT_EQ(run.times("effect", "file", "m_click.mp3").size(), 1u);
    EXPECT_TRUE(run.times("effect", "file", "m_oven_1.mp3").empty());
}

TEST(Play4, NextSendsTheSlotCommandsAndFadesToTheSauce) {
    // The first tap on Next comes 2 s into the baking, while the button is hidden, and must do
    // nothing. The second comes at 2 + 3.3 = 5.3 s, just after Next appears at 5.2 s.
    auto run = playScript(bake().wait(2).tap(layout::stage::next).wait(3.3).tap(layout::stage::next).wait(1.2),
                          {"--start", "Play4"});
    std::vector<std::string> commands;
    for (auto& b : run.of("bridge")) commands.push_back(b["command"]);
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands[0], "hideSlotB");
    EXPECT_EQ(commands[1], "showSlot3");
    EXPECT_EQ(run.of("transition").back()["to"], "Play5");
}

}  // namespace

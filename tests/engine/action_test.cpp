// Action timing at frame granularity, start values, and call-backs that change the world.
#include "engine/scene/action.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/scene/node.h"

using namespace eng;

namespace {

// Steps a node with a fixed frame length until `until` seconds have passed; returns frames run.
int runFor(Node& n, double dt, double until) {
    // The 1e-9 keeps rounding in the summed t from adding a frame: steps of 0.25 until 0.75 make
    // three frames.
    int frames = 0;
    for (double t = 0; t + 1e-9 < until; t += dt, ++frames) n.tick(dt);
    return frames;
}

struct SequenceCase {
    const char* name;
    double dt;
};

class SequenceTiming : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(SequenceTiming, TwoMovesEndAtTheSumOfTheirTimesWhateverTheFrameLength) {
    double dt = GetParam().dt;
    Node n;
    n.runAction(sequence(moveTo(0.3, {30, 0}), moveTo(0.3, {30, 60})));
    // Unused time of the first move goes into the second, so the end falls on 0.6 s exactly.
    int framesBeforeEnd = int(0.6 / dt - 1e-9);
    // Stops at the last frame short of 0.6 s: five frames for a dt of 0.1, where the 1e-9 takes
    // off the sixth, and two for 0.25.
    for (int i = 0; i < framesBeforeEnd; ++i) n.tick(dt);
    EXPECT_EQ(n.numberOfRunningActions(), 1u);
    EXPECT_LT(n.position().y, 60.f);
    double elapsed = framesBeforeEnd * dt;
    // At a dt of 0.25 two frames make 0.5 s, so the second move has had 0.2 of its 0.3 s and y is
    // 40.
    EXPECT_NEAR(n.position().y, elapsed <= 0.3 ? 0 : (elapsed - 0.3) / 0.3 * 60, 1e-3);
    n.tick(dt);
    EXPECT_EQ(n.numberOfRunningActions(), 0u);
    EXPECT_EQ(n.position(), Vec2(30, 60));
}

// A sixtieth and a tenth divide 0.6 s evenly; a seventh and a quarter do not, so there the
// sequence ends inside a frame.
INSTANTIATE_TEST_SUITE_P(FrameLengths, SequenceTiming,
                         ::testing::Values(SequenceCase{"sixtieth", 1.0 / 60}, SequenceCase{"seventh", 1.0 / 7},
                                           SequenceCase{"tenth", 0.1}, SequenceCase{"quarter", 0.25}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Actions, ZeroSecondActionsCompleteOnTheirFirstStep) {
    Node n;
    n.runAction(moveTo(0, {5, 7}));
    n.runAction(scaleTo(0, 3.f));
    n.runAction(rotateTo(0, 45));
    n.tick(1.0 / 60);
    EXPECT_EQ(n.position(), Vec2(5, 7));
    EXPECT_FLOAT_EQ(n.scaleX(), 3.f);
    EXPECT_FLOAT_EQ(n.rotation(), 45.f);
    EXPECT_EQ(n.numberOfRunningActions(), 0u);
}

TEST(Actions, InstantStepsRunAtTheirExactPointInTheSequence) {
    Node n;
    double firedAt = -1, clock = 0;
    n.runAction(sequence(delay(0.5), callFunc([&] { firedAt = clock; }), moveBy(0.5, {100, 0})));
    for (int i = 0; i < 3; ++i) {
        // The clock moves on before the tick, so the call-back reads the end of its own frame, 0.6
        // and not 0.4.
        clock += 0.2;
        n.tick(0.2);
    }
    // The call-back ran in the frame that crossed 0.5 s, and the move already used the 0.1 s left.
    EXPECT_NEAR(firedAt, 0.6, 1e-9);
    // 0.1 s of a 0.5 s move over 100 gives 20; a move that began only with the next frame would
    // still be at 0.
    EXPECT_NEAR(n.position().x, 20, 1e-3);
}

TEST(Actions, ScaleToStartsFromTheScaleAtItsStart) {
    Node n;
    n.setScale(0.5f);
    n.runAction(sequence(delay(0.5), scaleTo(1.0, 1.5f)));
    runFor(n, 0.25, 0.25);
    n.setScale(1.0f);  // changed while the delay runs
    runFor(n, 0.25, 0.75);
    // One second has passed, half of it scaling: from 1.0 halfway to 1.5 is 1.25. Had the start
    // been taken when the sequence was launched, 0.5, it would be 1.0.
    EXPECT_NEAR(n.scaleX(), 1.25f, 1e-4);
}

TEST(Actions, BlinkLeavesVisibilityAsItWas) {
    // Both starts are tried, because a blink that simply ended visible would pass for a shown node
    // and fail for a hidden one.
    for (bool start : {true, false}) {
        Node n;
        n.setVisible(start);
        n.runAction(blink(1.0, 4));
        bool changed = false;
        for (int i = 0; i < 59; ++i) {
            n.tick(1.0 / 60);
            changed |= n.isVisible() != start;
        }
        EXPECT_TRUE(changed);
        n.tick(1.0 / 60);
        EXPECT_EQ(n.isVisible(), start);
    }
}

TEST(Actions, StoppedBlinkAlsoRestoresVisibility) {
    Node n;
    n.runAction(blink(1.0, 2));
    n.tick(0.1);
    // The stop must come in a hidden phase, or the check after it would pass without anything
    // being restored.
    ASSERT_FALSE(n.isVisible());
    n.stopAllActions();
    EXPECT_TRUE(n.isVisible());
}

struct RotateCase {
    // The halfway value shows the direction: 350 to 10 passes 360, not 180, and 0 to 270 passes
    // -45, not 135.
    float from, to, half;  // rotation after half the time
};

class RotateToShortWay : public ::testing::TestWithParam<RotateCase> {};

TEST_P(RotateToShortWay, TurnsTheShortWayRound) {
    auto c = GetParam();
    Node n;
    n.setRotation(c.from);
    n.runAction(rotateTo(1.0, c.to));
    n.tick(0.5);
    EXPECT_NEAR(n.rotation(), c.half, 1e-3);
    n.tick(0.5);
    // The end may differ from the target by whole turns: 350 to 10 ends at 370 and 0 to 270 at
    // -90. Adding 720 keeps the argument of fmod from going negative.
    EXPECT_NEAR(std::fmod(n.rotation() - c.to + 720, 360.f), 0, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Angles, RotateToShortWay,
                         ::testing::Values(RotateCase{0, 65, 32.5f}, RotateCase{65, 0, 32.5f}, RotateCase{0, 180, 90},
                                           RotateCase{180, 0, 90}, RotateCase{-50, 0, -25}, RotateCase{350, 10, 360},
                                           RotateCase{0, 270, -45}));

TEST(Actions, CountedRepeatRunsItsCountAndStops) {
    Node n;
    n.runAction(repeat(sequence(moveBy(0.3, {0, 10}), moveBy(0.3, {0, -10})), 3));
    // Three rounds of 0.6 s last 1.8 s, so the repeat is still running at 1.7 s and the next 0.1 s
    // finishes it.
    runFor(n, 1.0 / 60, 1.7);
    EXPECT_EQ(n.numberOfRunningActions(), 1u);
    runFor(n, 1.0 / 60, 0.1);
    EXPECT_EQ(n.numberOfRunningActions(), 0u);
    EXPECT_NEAR(n.position().y, 0, 1e-3);
}

TEST(Actions, EndlessRepeatOfAnInstantStepRunsOnceAFrame) {
    Node n;
    int calls = 0;
    // The step uses up no time, so a repeat that went on until the frame's time was spent would
    // never leave the tick.
    n.runAction(repeatForever(callFunc([&] { ++calls; })));
    for (int i = 0; i < 10; ++i) n.tick(1.0 / 60);
    EXPECT_EQ(calls, 10);
}

TEST(Actions, MovesOnOneNodeAddUp) {
    Node n;
    n.setPosition(768, 848);
    // Both moves run at once, so each has to add its own change to the position. If moveTo wrote
    // its absolute y of 848, the 100 from moveBy would be lost.
    n.runAction(moveTo(1.5, {320, 848}));
    n.runAction(moveBy(1.0, {0, 100}));
    runFor(n, 1.0 / 60, 1.5);
    EXPECT_NEAR(n.position().x, 320, 1e-2);
    EXPECT_NEAR(n.position().y, 948, 1e-2);
}

TEST(Actions, StoppingFromACallBackEndsTheRestOfTheSequence) {
    Node n;
    bool after = false;
    n.runAction(sequence(delay(0.1), callFunc([&] { n.stopAllActions(); }), callFunc([&] { after = true; })));
    n.runAction(moveBy(1.0, {100, 0}));
    runFor(n, 1.0 / 60, 1.0);
    EXPECT_FALSE(after);
    EXPECT_EQ(n.numberOfRunningActions(), 0u);
    // The stop also ends the separate move, which covers 100 a second and so has gone only about
    // 10 by 0.1 s.
    EXPECT_LT(n.position().x, 20);
}

TEST(Actions, ACallBackMayStartNewActionsOnItsOwnNode) {
    Node n;
    int hops = 0;
    std::function<void()> hop = [&] {
        ++hops;
        // This runs while the node is stepping its actions, so adding to them here must not upset
        // that step.
        n.runAction(sequence(delay(0.5), callFunc(hop)));
    };
    n.runAction(sequence(delay(0.5), callFunc(hop)));
    // Four hops need 2.0 s; the extra 0.1 s leaves room for each to start a frame late, about 2.07
    // s in all.
    runFor(n, 1.0 / 60, 2.1);
    EXPECT_GE(hops, 4);
    EXPECT_EQ(n.numberOfRunningActions(), 1u);
}

TEST(Actions, RemovingTheRunningNodeFromItsCallBackIsSafe) {
    Node parent;
    Node* child = parent.addChild(Node::create());
    bool later = false;
    child->runAction(
        sequence(delay(0.1), callFunc([&] { child->removeFromParent(); }), callFunc([&] { later = true; })));
    for (int i = 0; i < 20; ++i) {
        parent.tick(1.0 / 60);
        // Collecting after each tick, outside the child's own call-back, gives the removed node a
        // chance to be freed while the loop goes on. The checks below therefore use only the
        // parent and the flag, not child.
        Node::collectGarbage();
    }
    EXPECT_TRUE(parent.children().empty());
    EXPECT_FALSE(later);  // removal stops the node's actions
}

}  // namespace

// The showing hand (--hints on), in process: following only its moves, turned into touches,
// plays a whole game from the main menu to the celebration, every move moving its screen on; the
// hand comes after six idle seconds, fades at a touch without taking it, and stays away in the
// exit dialog and during fades. Off, no screen has it.
#include "app/hints.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <span>

#include "engine/runtime/child_options.h"
#include "harness/in_process_game.h"
#include "stages/play1.h"
#include "stages/play10.h"
#include "stages/play2.h"
#include "stages/play3.h"
#include "stages/play5.h"
#include "stages/stage_layout.h"
#include "stages/stage_tuning.h"

namespace {

using eng::Director;
using eng::TouchPhase;

class Hints : public ::testing::Test {
protected:
    void SetUp() override { setHints(true); }
    void TearDown() override {
        in_process::shutDown();
        setHints(false);
    }
    static void setHints(bool on) {
        eng::RunOptions o;
        o.hints = on;
        eng::applyChildOptions(o, eng::Platform::Headless, {});
    }
    static HintHand* hand() {
        eng::Scene* s = Director::instance().runningScene();
        return s ? hintHandOf(*s) : nullptr;
    }
    static std::string sceneName() {
        eng::Scene* s = Director::instance().runningScene();
        return s ? s->className() : "";
    }
    template <class T>
    static T* layer() {
        eng::Scene* s = Director::instance().runningScene();
        return s && !s->children().empty() ? dynamic_cast<T*>(s->children().front().get()) : nullptr;
    }
    static bool showing() { return hand() && hand()->shownMove().has_value(); }
    // Frames until the hand shows a move; the seconds it took, or a negative number.
    static double waitForHand(double limit) {
        for (int f = 0; f < limit * 60; ++f) {
            if (showing()) return f / 60.0;
            in_process::frames(1);
        }
        return -1;
    }
    static void touch(TouchPhase phase, eng::Vec2 at) {
        Director& d = Director::instance();
        d.handleTouch(phase, 0, d.convertToView(at));
        in_process::frames(1);
    }
    // The move as a finger makes it: down at the first point, through the others, up at the last.
    static void play(const HintMove& m) {
        touch(TouchPhase::Began, m.path.front());
        for (size_t i = 1; i < m.path.size(); ++i) touch(TouchPhase::Moved, m.path[i]);
        touch(TouchPhase::Ended, m.path.back());
    }
    static float overlap(const eng::Rect& a, const eng::Rect& b) {
        float w = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
        float h = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
        return w > 0 && h > 0 ? w * h : 0;
    }
};

TEST_F(Hints, FollowingOnlyTheHandPlaysFromTheMenuToTheCelebration) {
    in_process::launch(7);
    std::vector<std::string> screens;
    int moves = 0;
    while (moves < 300) {
        if (auto* serving = layer<Play10>(); serving && serving->isEaten()) break;
        // The loading screen has no hand: waiting carries the game past it.
        double waited = waitForHand(30);
        ASSERT_GE(waited, 0) << "no hint on " << sceneName() << " after " << moves << " moves";
        std::string scene = sceneName();
        if (screens.empty() || screens.back() != scene) screens.push_back(scene);
        HintMove move = *hand()->shownMove();
        ASSERT_FALSE(move.path.empty());
        if (move.kind == HintMove::Kind::Tap) {
            EXPECT_TRUE(move.target.containsPoint(move.path[0])) << scene;
            // The hand points at what is to be tapped from outside it: at most the fingertip's
            // strip lies over it.
            float covered = overlap(hand()->handBox(), move.target);
            EXPECT_LE(covered, 0.25f * move.target.size.width * move.target.size.height) << scene;
        }
        long before = hand()->progressNow();
        HintHand* shown = hand();
        play(move);
        ++moves;
        // The move moved its screen on: its progress changed, or the screen is leaving.
        bool leaving = Director::instance().isTransitioning() || hand() != shown;
        EXPECT_TRUE(leaving || shown->progressNow() != before)
            << scene << " did not move on after hint " << moves << " at (" << move.path[0].x << ", " << move.path[0].y
            << ")";
    }
    auto* serving = layer<Play10>();
    ASSERT_NE(serving, nullptr) << sceneName();
    EXPECT_TRUE(serving->isEaten());
    const std::vector<std::string> expected = {"Home",  "Selection1", "Play1", "Play2", "Play3", "Play4",
                                               "Play5", "Play6",      "Play7", "Play8", "Play9", "Play10"};
    EXPECT_EQ(screens, expected);
    EXPECT_LT(moves, 120);
}

TEST_F(Hints, TheHandComesAfterSixIdleSecondsFadesAtATouchAndNeverTakesIt) {
    in_process::launch(7);
    Director::instance().replaceSceneNow(sceneAfter(SceneId::Play4));  // the sauce stage
    auto* sauce = layer<Play5>();
    ASSERT_NE(sauce, nullptr);
    // The first sauce button's box at rest, from the layout table and the picture's size.
    const eng::Vec2 first = layout::play5::sauceButtons[0];
    const eng::Rect firstButton{first.x - 65, first.y - 65, 130, 130};
    in_process::frames(6 * 60 - 6);
    EXPECT_FALSE(showing());
    in_process::frames(12);
    ASSERT_TRUE(showing());
    HintMove move = *hand()->shownMove();
    EXPECT_EQ(move.kind, HintMove::Kind::Tap);
    EXPECT_TRUE(firstButton.containsPoint(move.path[0]));

    // A touch on the board, where nothing answers: the hand goes, and the next spell brings it back.
    touch(TouchPhase::Began, {320, 400});
    touch(TouchPhase::Ended, {320, 400});
    in_process::frames(int(HintHand::kFadeSeconds * 60) + 1);
    EXPECT_FALSE(showing());
    EXPECT_FALSE(hand()->handBox().size.width > 0) << "faded out, not only the move forgotten";
    EXPECT_GT(waitForHand(7), 5.5);

    // A touch where it points goes through the hand to the stage.
    touch(TouchPhase::Began, move.path[0]);
    touch(TouchPhase::Ended, move.path[0]);
    EXPECT_TRUE(sauce->isSauceGrowing());
    EXPECT_EQ(eng::UserDefault::instance().getIntegerForKey("Flavour", -1), 0);
}

TEST_F(Hints, TheHandStaysAwayInTheExitDialogAndDuringAFade) {
    in_process::launch(7);
    Director::instance().replaceSceneNow(sceneAfter(SceneId::Play4));
    ASSERT_GE(waitForHand(7), 5.9);
    Director::instance().handleKey(eng::kKeyBack, true);
    Director::instance().handleKey(eng::kKeyBack, false);
    ASSERT_TRUE(layer<Play5>()->exit.exitShown);
    // Gone from the frame the dialog is first drawn in, and for as long as it shows.
    for (int f = 0; f < 10 * 60; ++f) {
        in_process::frames(1);
        ASSERT_FALSE(showing()) << f;
        ASSERT_EQ(hand()->handBox().size.width, 0) << f;
    }
    Director::instance().handleKey(eng::kKeyBack, true);
    Director::instance().handleKey(eng::kKeyBack, false);
    ASSERT_FALSE(layer<Play5>()->exit.exitShown);
    EXPECT_GT(waitForHand(7), 5.9);

    // Choose, wait for Next's hint and take it: through the whole fade neither scene's hand shows.
    play(*hand()->shownMove());
    ASSERT_GE(waitForHand(8), 0);
    const eng::Rect next{layout::stage::next.x - 60, layout::stage::next.y - 45, 120, 90};
    ASSERT_TRUE(next.containsPoint(hand()->shownMove()->path[0]));
    play(*hand()->shownMove());
    int fading = 0;
    while (Director::instance().isTransitioning() && fading < 200) {
        for (eng::Scene* s : {Director::instance().runningScene(), Director::instance().outgoingScene()})
            if (s && hintHandOf(*s)) {
                EXPECT_EQ(hintHandOf(*s)->handBox().size.width, 0) << fading;
            }
        in_process::frames(1);
        ++fading;
    }
    EXPECT_GT(fading, 30);
    EXPECT_EQ(sceneName(), "Play6");
}

TEST_F(Hints, OffNoScreenHasTheHand) {
    setHints(false);
    in_process::launch(7);
    for (SceneId from : {SceneId::Home, SceneId::Play1, SceneId::Play4, SceneId::Play9}) {
        Director::instance().replaceSceneNow(sceneAfter(from));
        in_process::frames(8 * 60);
        EXPECT_EQ(hand(), nullptr) << sceneName();
    }
}

// The mixer, the rolling pin and the spoon: one hint shows the whole gesture the work needs, so a
// child who copies it once is done.
TEST_F(Hints, TheMixerThePinAndTheSpoonEachShowTheWholeGestureInOneHint) {
    in_process::launch(7);
    Director::instance().replaceSceneNow(sceneAfter(SceneId::ProgressClassScene));  // the dough
    // The six taps first, as the hand shows them.
    for (int tap = 0; tap < 20; ++tap) {
        ASSERT_GE(waitForHand(30), 0) << tap;
        if (hand()->shownMove()->kind == HintMove::Kind::Drag) break;
        play(*hand()->shownMove());
    }
    ASSERT_EQ(hand()->shownMove()->kind, HintMove::Kind::Drag);
    play(*hand()->shownMove());
    EXPECT_TRUE(layer<Play1>()->mixDone());

    Director::instance().replaceSceneNow(sceneAfter(SceneId::Play1));
    ASSERT_GE(waitForHand(8), 0);
    play(*hand()->shownMove());
    EXPECT_TRUE(layer<Play2>()->rollDone());

    Director::instance().replaceSceneNow(sceneAfter(SceneId::Play2));
    ASSERT_GE(waitForHand(8), 0);
    play(*hand()->shownMove());
    EXPECT_TRUE(layer<Play3>()->spreadDone());
}

// Eating: every bite the hand shows lands on pizza that is left, never on a spot already eaten.
TEST_F(Hints, EachBiteTheHandShowsIsOnPizzaThatIsLeft) {
    in_process::launch(7);
    Director::instance().replaceSceneNow(sceneAfter(SceneId::Play9));
    auto* serving = layer<Play10>();
    ASSERT_NE(serving, nullptr);
    std::vector<eng::Vec2> bites;
    while (!serving->isEaten() && bites.size() < 20) {
        ASSERT_GE(waitForHand(8), 0) << bites.size();
        eng::Vec2 at = hand()->shownMove()->path.front();
        const eng::RenderTexture& surface = *serving->eatingSurface;
        std::span<const uint8_t> px = surface.pixels();
        size_t row = size_t(surface.height() - 1 - int(at.y)), col = size_t(at.x);
        EXPECT_GT(px[(row * size_t(surface.width()) + col) * 4 + 3], 0) << "bite " << bites.size() << " on eaten pizza";
        for (eng::Vec2 b : bites) EXPECT_GT((at - b).length(), 20) << "bite " << bites.size() << " where one was";
        bites.push_back(at);
        play(*hand()->shownMove());
    }
    EXPECT_TRUE(serving->isEaten());
    EXPECT_EQ(bites.size(), size_t(tuning::play10::bitesToFinish));
}

// On the main menu the hand pointing at Play covers at most a quarter of any other button.
TEST_F(Hints, OnTheMenuTheHandLeavesTheOtherButtonsInSight) {
    in_process::launch(7);
    ASSERT_GE(waitForHand(7), 0);
    std::vector<eng::Rect> others;
    std::function<void(const eng::Node*)> find = [&](const eng::Node* n) {
        for (auto& c : n->children()) {
            const std::string& a = c->assetName();
            if (a == "h_btn_rateUs.png" || a == "h_btn_MoreGames.png" || (a == "h_btn_soundOn.png" && c->isVisible()))
                others.push_back(c->boundingBox());
            find(c.get());
        }
    };
    find(Director::instance().runningScene());
    ASSERT_EQ(others.size(), 3u);
    // Through a whole second of the hand's tapping, whatever the buttons' pulses.
    for (int f = 0; f < 60; ++f) {
        for (const eng::Rect& b : others)
            EXPECT_LE(overlap(hand()->handBox(), b), 0.25f * b.size.width * b.size.height) << f;
        in_process::frames(1);
    }
}

}  // namespace

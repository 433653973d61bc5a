// What moves on the screen for a child: flash-safe (part of --family), the celebration's banners
// blink together and at most three times a second; with reduced motion the endless pulses and
// swings calm down and the star burst is gentler.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "common/flow.h"
#include "engine/runtime/child_options.h"
#include "engine/scene/particles.h"
#include "harness/in_process_game.h"
#include "scenes/scene_layout.h"
#include "stages/stage_layout.h"
#include "stages/stage_tuning.h"

namespace {

using eng::Director;
using eng::TouchPhase;

class Motion : public ::testing::Test {
protected:
    void TearDown() override {
        in_process::shutDown();
        eng::setChildOptions({});
    }
    // Launches, then sets the options as a run started with these arguments would.
    static void launchWith(const eng::RunOptions& o) {
        in_process::launch(7);
        eng::applyChildOptions(o, eng::Platform::Headless, {});
    }
};

struct Blinks {
    int mostInASecond = 0;  // flashes (shown again after hidden) in any second
    bool inStep = true;     // every banner shown or hidden alike on every frame
};

// The serving stage eaten up, and its celebration's banners watched for five seconds.
Blinks celebrationBlinks() {
    Director::instance().replaceSceneNow(sceneAfter(SceneId::Play9));
    in_process::frames(3 * 60);
    for (int bite = 0; bite < tuning::play10::bitesToFinish; ++bite) {
        Director& d = Director::instance();
        d.handleTouch(TouchPhase::Began, 0, d.convertToView(layout::play10::pizza));
        in_process::frames(1);
        d.handleTouch(TouchPhase::Ended, 0, d.convertToView(layout::play10::pizza));
        in_process::frames(1);
    }
    eng::Node* stage = Director::instance().runningScene()->children().front().get();
    std::vector<eng::Node*> banners;
    for (auto& child : stage->children())
        if (child->assetName() == "p10_clelebration_2.png") banners.push_back(child.get());
    EXPECT_EQ(banners.size(), 2u);
    Blinks b;
    std::vector<std::vector<int>> flashes(banners.size());  // the frames each is shown again
    std::vector<bool> was(banners.size(), true);
    for (int f = 0; f < 5 * 60; ++f) {
        for (size_t i = 0; i < banners.size(); ++i) {
            bool shown = banners[i]->isVisible();
            if (shown && !was[i]) flashes[i].push_back(f);
            was[i] = shown;
            b.inStep = b.inStep && shown == banners[0]->isVisible();
        }
        in_process::frames(1);
    }
    // Each banner's flashes, and those of both together (out of step, two flashes are two).
    std::vector<int> all;
    for (auto& one : flashes) all.insert(all.end(), one.begin(), one.end());
    std::sort(all.begin(), all.end());
    if (b.inStep) all = flashes[0];
    for (size_t i = 0; i < all.size(); ++i) {
        int n = 0;
        for (size_t j = i; j < all.size() && all[j] < all[i] + 60; ++j) ++n;
        b.mostInASecond = std::max(b.mostInASecond, n);
    }
    return b;
}

TEST_F(Motion, WithTheFamilyTheCelebrationBlinksInStepAtMostThreeTimesASecond) {
    eng::RunOptions family;
    family.family = true;
    launchWith(family);
    Blinks safe = celebrationBlinks();
    EXPECT_TRUE(safe.inStep);
    EXPECT_LE(safe.mostInASecond, 3);
    EXPECT_GE(safe.mostInASecond, 2) << "the banners still blink";
    in_process::shutDown();

    // The design's own blinks stay in headless play: out of step, more than three a second.
    launchWith({});
    Blinks design = celebrationBlinks();
    EXPECT_FALSE(design.inStep);
    EXPECT_GT(design.mostInASecond, 3);
}

// How far the main menu's Play button pulses, and how many stars the sauce's
// burst flies at most.
struct Moves {
    float playPulse;
    int stars;
};

Moves moves() {
    // The menu made anew, with the options now set.
    Director::instance().replaceSceneNow(sceneAfter(SceneId::Play10, Exit::Home));
    float lo = 10, hi = 0;
    std::vector<eng::Node*> play;
    // The menu's items lie in its menu, a child of the layer.
    std::function<void(eng::Node*)> find = [&](eng::Node* n) {
        for (auto& c : n->children()) {
            if (c->assetName() == "h_btn_play.png") play.push_back(c.get());
            find(c.get());
        }
    };
    find(Director::instance().runningScene());
    EXPECT_EQ(play.size(), 1u);
    // From its second second on (it starts at scale 1), for a whole calmed period and more.
    in_process::frames(60);
    for (int f = 0; f < 4 * 60; ++f) {
        lo = std::min(lo, play[0]->scaleX()), hi = std::max(hi, play[0]->scaleX());
        in_process::frames(1);
    }
    Director::instance().replaceSceneNow(sceneAfter(SceneId::Play4));
    in_process::frames(2 * 60 + 10);
    Director& d = Director::instance();
    d.handleTouch(TouchPhase::Began, 0, d.convertToView(layout::play5::sauceButtons[0]));
    in_process::frames(1);
    d.handleTouch(TouchPhase::Ended, 0, d.convertToView(layout::play5::sauceButtons[0]));
    int stars = 0;
    std::function<void(eng::Node*)> count = [&](eng::Node* n) {
        for (auto& c : n->children()) {
            if (auto* p = dynamic_cast<eng::ParticleSystem*>(c.get())) stars = std::max(stars, int(p->particleCount()));
            count(c.get());
        }
    };
    for (int f = 0; f < 60; ++f) {
        count(Director::instance().runningScene());
        in_process::frames(1);
    }
    return {hi - lo, stars};
}

TEST_F(Motion, ReducedMotionCalmsThePulsesAndTheBurst) {
    launchWith({});
    Moves design = moves();
    in_process::shutDown();
    eng::RunOptions calm;
    calm.reducedMotion = true;
    launchWith(calm);
    Moves reduced = moves();
    EXPECT_NEAR(design.playPulse, 0.3f, 0.02f);
    EXPECT_NEAR(reduced.playPulse, design.playPulse / 4, 0.02f);
    EXPECT_GT(design.stars, 120) << reduced.stars;
    EXPECT_LE(reduced.stars, tuning::starBurst::calmParticles);
    EXPECT_GT(reduced.stars, 0);
}

}  // namespace

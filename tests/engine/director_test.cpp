// Scene changes, fades (and the pictures they upload ahead), freezing the frame loop, touch and key delivery.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/renderer.h"
#include "engine/scene/menu.h"
#include "engine/scene/sprite.h"
#include "engine/scene/touch.h"
#include "support/engine_fixture.h"

using namespace eng;

namespace {

// Tells a test two things: how many layers are alive, and so whether a scene has been destroyed
// with the layer it owns, and which keys were let go. keys adds up the codes instead of counting
// calls, so one release of kKeyBack leaves exactly kKeyBack in it and a second would double it.
struct CountingLayer : Layer {
    static int alive;
    int keys = 0;
    CountingLayer() { ++alive; }
    ~CountingLayer() override { --alive; }
    void onKeyReleased(int code) override { keys += code; }
};
// Shared by the whole program and compared with exact numbers, so a layer kept alive past the end
// of one test would upset the counts of the next.
int CountingLayer::alive = 0;

// The scene owns the layer; what out receives is a borrowed pointer, good only until that scene is
// destroyed. Tests that replace the scene must not read it after the fade has ended.
std::unique_ptr<Scene> countingScene(CountingLayer** out = nullptr) {
    auto scene = Scene::create();
    auto* layer = scene->addChild(std::make_unique<CountingLayer>());
    layer->setKeyboardEnabled(true);
    if (out) *out = layer;
    return scene;
}

class DirectorTest : public EngineTest {};

// Runs a one-second fade in two halves. At the middle both scenes live and the new one's action is
// already moving; at the end the old scene is gone and the new one is itself the running scene.
TEST_F(DirectorTest, FadeStartsTheNewScenesActionsAndDestroysTheOldSceneAtItsEnd) {
    CountingLayer* first = nullptr;
    director().runWithScene(countingScene(&first));
    CountingLayer* second = nullptr;
    auto next = countingScene(&second);
    second->setPosition(0, 0);
    second->runAction(moveBy(1.0, {100, 0}));
    director().replaceScene(std::move(next), 1.0);
    EXPECT_EQ(trace("transition").size(), 1u);
    seconds(0.5);
    EXPECT_EQ(CountingLayer::alive, 2);
    // Half of a 100-unit move in one second is 50; the slack of 2 covers a frame's step, 100 / 60
    // or about 1.7.
    EXPECT_NEAR(second->position().x, 50, 2);
    seconds(0.5);
    EXPECT_EQ(CountingLayer::alive, 1);
    EXPECT_EQ(director().runningScene(), second->parent());
    auto scenes = trace("scene");
    ASSERT_EQ(scenes.size(), 2u);
    // The second scene is traced when the fade ends, not when it was asked for, give or take one
    // frame.
    EXPECT_NEAR(scenes[1]["t"].get<double>(), 1.0, 1.0 / 60 + 1e-6);
}

// Input is tried twice, straight after the change is asked for and again ten frames into the fade.
// The listening layer is in the old scene, which lives until the fade ends, so silence comes from
// the transition and not from a missing listener.
TEST_F(DirectorTest, NoTouchOrKeyReachesTheGameDuringATransition) {
    CountingLayer* layer = nullptr;
    director().runWithScene(countingScene(&layer));
    int touches = 0;
    auto l = std::make_shared<TouchListener>();
    l->onTouchBegan = [&](Touch*) { return ++touches, true; };
    // The comma counts the touch and then returns true, claiming it.
    layer->setTouchListener(l);
    director().replaceScene(countingScene(), 1.0);
    director().handleTouch(TouchPhase::Began, 0, {10, 10});
    director().handleKey(kKeyBack, false);
    frames(10);
    director().handleTouch(TouchPhase::Began, 0, {10, 10});
    director().handleKey(kKeyBack, false);
    EXPECT_EQ(touches, 0);
    EXPECT_EQ(layer->keys, 0);
}

TEST_F(DirectorTest, ASecondChangeAskedForDuringAFadeIsDropped) {
    director().runWithScene(countingScene());
    director().replaceScene(countingScene(), 1.0);
    frames(5);
    director().replaceScene(countingScene(), 1.0);
    // Long enough for both fades one after the other, so a second change that was merely queued
    // would show up as a third traced scene.
    seconds(3);
    EXPECT_EQ(CountingLayer::alive, 1);
    EXPECT_EQ(trace("scene").size(), 2u);
}

TEST_F(DirectorTest, StoppedLoopFreezesActionsAndFadesUntilRestarted) {
    Layer* layer = runLayer();
    layer->setPosition(0, 0);
    layer->runAction(moveBy(1.0, {60, 0}));
    seconds(0.5);
    director().stopAnimation();
    seconds(5);
    // Half of the 60 units were covered before the stop, and five frozen seconds add nothing.
    EXPECT_NEAR(layer->position().x, 30, 1e-3);
    director().startAnimation();
    seconds(0.5);
    // The move goes on from 30 and needs its own remaining half second; had the frozen time been
    // counted, it would have been over at once.
    EXPECT_NEAR(layer->position().x, 60, 1e-3);
}

TEST_F(DirectorTest, ExactFitStretchesEachAxisOnItsOwn) {
    director().setFrameSize(320, 1096);
    Vec2 d = director().convertToGL({160, 0});
    EXPECT_NEAR(d.x, 320, 1e-3);
    EXPECT_NEAR(d.y, 1096, 1e-3);
    director().setFrameSize(1280, 548);
    d = director().convertToGL({640, 548});
    EXPECT_NEAR(d.x, 320, 1e-3);
    EXPECT_NEAR(d.y, 0, 1e-3);
}

TEST_F(DirectorTest, AutoFitKeepsTheShapeOnlyBeyondATenthOfStretch) {
    // The sizes sit close to the limit on both axes: 700 / 640 is 1.094 and still stretched, 710 /
    // 640 is 1.109 and kept; 1096 / 1000 is 1.096 and stretched, 1096 / 990 is 1.107 and kept.
    struct Case {
        float w, h;
        bool kept;
    } cases[] = {{360, 616, false}, {640, 1096, false}, {700, 1096, false}, {640, 1000, false}, {710, 1096, true},
                 {640, 990, true},  {1080, 2340, true}, {768, 1024, true},  {1280, 720, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(keepsShape({c.w, c.h}, {640, 1096}, Fit::Auto), c.kept) << c.w << "x" << c.h;
        EXPECT_TRUE(keepsShape({c.w, c.h}, {640, 1096}, Fit::Keep));
        EXPECT_FALSE(keepsShape({c.w, c.h}, {640, 1096}, Fit::Exact));
    }
    // A window resized by the player follows the option: stretched while near the design's
    // shape, kept once beyond it, and back.
    director().setFit(Fit::Auto);
    for (const Case& c : cases) {
        director().setFrameSize(c.w, c.h);
        EXPECT_EQ(director().view().hasMargins(c.w, c.h), c.kept) << c.w << "x" << c.h;
    }
}

// Checks the fit's numbers first, then that view and design points convert back and forth, and
// last that touches follow the same mapping, with the margins left out.
TEST_F(DirectorTest, KeptShapeMapsTouchesAsItDrawsAndTheMarginsReachNothing) {
    Layer* layer = runLayer();
    std::vector<std::pair<char, Vec2>> seen;
    auto listener = std::make_shared<TouchListener>();
    listener->onTouchBegan = [&](Touch* t) {
        seen.push_back({'b', t->location()});
        return true;
    };
    listener->onTouchMoved = [&](Touch* t) { seen.push_back({'m', t->location()}); };
    listener->onTouchEnded = [&](Touch* t) { seen.push_back({'e', t->location()}); };
    layer->setTouchListener(listener);
    director().setFit(Fit::Keep);
    director().setFrameSize(1280, 720);
    // One factor, 720 / 1096, and the design space centred: its left edge at pixel 429.
    ViewFit v = director().view();
    EXPECT_NEAR(v.scaleX, 720.f / 1096, 1e-6);
    EXPECT_EQ(v.scaleX, v.scaleY);
    // The design space is 640 * 0.657 = 420.4 pixels wide, leaving 429.8 on each side; the edge is
    // put on a whole pixel, 429.
    EXPECT_EQ(v.left, 429);
    EXPECT_EQ(v.top, 0);
    Vec2 centre = director().convertToGL({640, 360});
    // Since the left edge lost its fraction, the frame's middle is not quite the design's: 640 -
    // 429 - 210.2 leaves 0.8 of a pixel, which puts x near 321.2 and not at 320.
    EXPECT_NEAR(centre.x, 320 + (640 - 429 - 640 * v.scaleX / 2) / v.scaleX, 1e-3);
    EXPECT_NEAR(centre.y, 548, 1e-3);
    // Two opposite corners and a point off both centre lines, so that a swapped axis or a missed
    // flip of y could not cancel out.
    for (Vec2 design : {Vec2{0, 0}, Vec2{640, 1096}, Vec2{123, 456}}) {
        Vec2 back = director().convertToGL(director().convertToView(design));
        EXPECT_NEAR(back.x, design.x, 1e-3);
        EXPECT_NEAR(back.y, design.y, 1e-3);
    }
    // Touches that begin in a margin reach nothing, whatever follows them.
    for (Vec2 margin : {Vec2{100, 360}, Vec2{1200, 10}, Vec2{428, 700}}) {
        // Pixel 428 is the last column before the design space's left edge at 429, so the limit
        // itself is tried too.
        director().handleTouch(TouchPhase::Began, 1, margin);
        director().handleTouch(TouchPhase::Ended, 1, margin);
    }
    EXPECT_TRUE(seen.empty());
    // One that begins on the design space and slides into a margin is held at the edge.
    director().handleTouch(TouchPhase::Began, 2, director().convertToView({600, 548}));
    // Unclamped, pixel 1270 would be about 1280 in design units, twice the width; x is held at 640
    // while y goes on following the finger.
    director().handleTouch(TouchPhase::Moved, 2, {1270, 300});
    director().handleTouch(TouchPhase::Ended, 2, {1270, 300});
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NEAR(seen[0].second.x, 600, 1e-2);
    EXPECT_NEAR(seen[1].second.x, 640, 1e-2);
    EXPECT_NEAR(seen[2].second.x, 640, 1e-2);
    EXPECT_NEAR(seen[1].second.y, director().convertToGL({0, 300}).y, 1e-2);
}

TEST_F(DirectorTest, ALayerThatTakesKeysAloneIsTheOnlyOneToHearThem) {
    // Writes who heard which key into one list shared by the layers, so the order between them
    // shows. heard and name have no defaults and must be set before a key arrives.
    struct Ear : Layer {
        std::vector<int>* heard;
        int name;
        void onKeyReleased(int code) override { heard->push_back(name * 100 + code); }
    };
    std::vector<int> heard;
    Layer* base = runLayer();
    auto ear = [&](Node* parent, int name) {
        auto l = std::make_unique<Ear>();
        l->heard = &heard, l->name = name;
        l->setKeyboardEnabled(true);
        return parent->addChild(std::move(l));
    };
    ear(base, 1);
    // Hung on the running scene and not on base, so taking the keys alone has to silence a layer
    // that is not its own child.
    Ear* dialog = ear(director().runningScene(), 2);
    director().handleKey(kKeyBack, false);
    EXPECT_EQ(heard, (std::vector<int>{106, 206}));
    heard.clear();
    dialog->setTakesKeysAlone(true);
    director().handleKey(kKeyBack, false);
    EXPECT_EQ(heard, (std::vector<int>{206}));
}

// The order of asking is the drawing order reversed, children included. Each listener is offered
// the began until one claims it; from then on the moves and the end go to that one alone.
TEST_F(DirectorTest, TouchesGoTopmostFirstAndStayWithTheListenerThatClaimedThem) {
    Layer* layer = runLayer();
    std::vector<std::string> log;
    auto listen = [&](Node* n, const std::string& name, bool claim) {
        auto l = std::make_shared<TouchListener>();
        // The comma logs the call and then returns claim, which decides whether the touch goes on
        // to the next listener.
        l->onTouchBegan = [&log, name, claim](Touch*) { return log.push_back(name + ".began"), claim; };
        l->onTouchMoved = [&log, name](Touch*) { log.push_back(name + ".moved"); };
        l->onTouchEnded = [&log, name](Touch*) { log.push_back(name + ".ended"); };
        n->setTouchListener(l);
    };
    // Drawn from the bottom up these come as low, over, under, mid, high: a child with a negative
    // order goes beneath its parent, yet stays within its parent's place among the siblings.
    Node* low = layer->addChild(Node::create(), 0);
    Node* high = layer->addChild(Node::create(), 5);
    Node* mid = layer->addChild(Node::create(), 2);
    Node* under = mid->addChild(Node::create(), -1);  // drawn below its parent
    Node* over = low->addChild(Node::create(), 1);    // drawn above its parent, below mid
    listen(low, "low", false);
    listen(high, "high", false);
    listen(mid, "mid", false);
    listen(under, "under", false);
    listen(over, "over", false);
    listen(layer, "layer", true);
    director().handleTouch(TouchPhase::Began, 0, {1, 1});
    director().handleTouch(TouchPhase::Moved, 0, {2, 2});
    director().handleTouch(TouchPhase::Ended, 0, {2, 2});
    EXPECT_EQ(log, (std::vector<std::string>{"high.began", "mid.began", "under.began", "over.began", "low.began",
                                             "layer.began", "layer.moved", "layer.ended"}));
    log.clear();
    // Replaces mid's earlier listener. Now that it claims the touch, under and everything below
    // are not even offered the began.
    listen(mid, "mid", true);
    director().handleTouch(TouchPhase::Began, 1, {1, 1});
    director().handleTouch(TouchPhase::Ended, 1, {1, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"high.began", "mid.began", "mid.ended"}));
}

TEST_F(DirectorTest, MenuFiresOnlyWhenTheTouchEndsOnTheSameVisibleItem) {
    Layer* layer = runLayer();
    int fired = 0;
    auto tex = Texture::fromPixels("item", 100, 50, std::vector<uint8_t>(100 * 50 * 4, 255).data());
    auto item = MenuItemImage::createWithTextures(tex, nullptr, [&](Node*) { ++fired; });
    item->setPosition(320, 548);
    // Taken before the item is moved into the menu, which then owns it; the test needs it later to
    // hide the item.
    MenuItemImage* raw = item.get();
    std::vector<std::unique_ptr<MenuItemImage>> items;
    items.push_back(std::move(item));
    layer->addChild(Menu::create(std::move(items)), 1);
    // The move is sent to the lifting point before the end, as a real finger would do, so the menu
    // sees the slide as well as the lift.
    auto tap = [&](Vec2 down, Vec2 up) {
        director().handleTouch(TouchPhase::Began, 0, director().convertToView(down));
        director().handleTouch(TouchPhase::Moved, 0, director().convertToView(up));
        director().handleTouch(TouchPhase::Ended, 0, director().convertToView(up));
    };
    tap({320, 548}, {320, 548});
    EXPECT_EQ(fired, 1);
    tap({320, 548}, {100, 100});  // slid off before lifting
    EXPECT_EQ(fired, 1);
    tap({100, 100}, {320, 548});  // began outside
    EXPECT_EQ(fired, 1);
    raw->setVisible(false);
    tap({320, 548}, {320, 548});
    EXPECT_EQ(fired, 1);
}

TEST_F(DirectorTest, KeysReachEveryLayerThatAskedForThem) {
    CountingLayer* layer = nullptr;
    director().runWithScene(countingScene(&layer));
    director().handleKey(kKeyBack, true);
    EXPECT_EQ(layer->keys, 0);  // presses are not releases
    director().handleKey(kKeyBack, false);
    EXPECT_EQ(layer->keys, kKeyBack);
    layer->setKeyboardEnabled(false);
    director().handleKey(kKeyBack, false);
    // Still a single code: the release after the keyboard was turned off was not added.
    EXPECT_EQ(layer->keys, kKeyBack);
}

TEST_F(DirectorTest, ReplacingScenesManyTimesLeavesOnlyTheLastOne) {
    director().runWithScene(countingScene());
    for (int i = 0; i < 50; ++i) {
        // Alternates immediate changes with fades of 0.2 s. The 0.3 s that follow let each fade
        // finish, for a change asked for during one would be dropped.
        director().replaceScene(countingScene(), i % 2 ? 0.2 : 0);
        seconds(0.3);
    }
    EXPECT_EQ(CountingLayer::alive, 1);
}

// A fade to a scene of four pictures, one of them hidden (the largest), drawn into the renderer
// frame by frame: the frame after which each shown one first had a copy on it (-1: never).
class UploadAhead : public EngineTest {
protected:
    // Neither rising nor falling, so uploading by size (48, 32, 16) cannot be mistaken for the
    // order in which the pictures were added.
    static constexpr int kSides[4] = {16, 48, 64, 32};  // the third is hidden
    // Fades from an empty layer to the four pictures and draws each of the fade's 30 frames,
    // noting when each shown texture is first found on the renderer. The result has one entry per
    // shown picture in the order added, sides 16, 48 and 32.
    std::vector<int> firstUploaded(SDL_Renderer* renderer, int w, int h) {
        runLayer();
        auto next = Scene::create();
        std::vector<std::shared_ptr<Texture>> shown;
        for (int i = 0; i < 4; ++i) {
            std::vector<uint8_t> px(size_t(kSides[i]) * kSides[i] * 4, uint8_t(60 * i));
            auto* s =
                next->addChild(Sprite::createWithTexture(Texture::fromPixels("p", kSides[i], kSides[i], px.data())));
            s->setPosition(100 + 100 * i, 500);
            s->setVisible(i != 2);
            (i == 2 ? hidden : shown.emplace_back()) = s->texture();
        }
        director().replaceScene(std::move(next), 0.5);
        std::vector<int> first(shown.size(), -1);
        for (int frame = 0; frame < 30; ++frame) {
            frames(1);
            RenderContext ctx(renderer, w, h, director().designSize());
            director().render(ctx);
            // A frame number is written once, while the entry is still -1, so later frames do not
            // overwrite the first upload.
            for (size_t i = 0; i < shown.size(); ++i)
                if (first[i] < 0 && shown[i]->isUploadedTo(renderer)) first[i] = frame;
        }
        return first;
    }
    // Held here so that the test can still ask about this texture after firstUploaded has
    // returned.
    std::shared_ptr<Texture> hidden;
};

// While the old scene darkens (frames 0 to 14 of a half-second fade), after its first frames, one
// shown picture a frame, the largest first; the hidden one waits until it is drawn.
TEST_F(UploadAhead, AFadeUploadsTheNewScenesPicturesOneAFrame) {
    if (!std::getenv("PIZZA_TEST_DISPLAY")) GTEST_SKIP() << "needs the virtual display of Window.UploadAhead";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("ahead", 0, 0, 64, 110, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    // The skip leaves the test at once, so the window and the video subsystem are given back
    // before it.
    if (!r) {
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GTEST_SKIP() << "no accelerated renderer here: " << SDL_GetError();
    }
    auto first = firstUploaded(r, 64, 110);  // sides 16, 48, 32
    EXPECT_GT(first[1], 0) << "not in the fade's first frame";
    // The 32 follows the 48 by one frame and the 16 comes one after that: if the first went up
    // after frame 3, the others would after 4 and 5.
    EXPECT_EQ(first[2], first[1] + 1);
    EXPECT_EQ(first[0], first[2] + 1);
    EXPECT_LT(first[0], 14) << "all before the new scene is drawn";
    // At side 64 it is the largest of all and would have gone first had hidden pictures been
    // counted.
    EXPECT_FALSE(hidden->isUploadedTo(r));
    // Must come before the renderer is destroyed: SDL frees a renderer's textures along with it,
    // and the cache would be left holding dead handles.
    TextureCache::instance().releaseGpuTextures();
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The software renderer's frames draw pictures from their pixels: nothing is made ahead for it.
TEST_F(UploadAhead, NotForTheSoftwareRenderer) {
    OffscreenFrame frame(64, 110);
    ASSERT_TRUE(frame.ok());
    // All three at once, in the frame that first draws the new scene, the middle of the fade.
    auto first = firstUploaded(frame.renderer(), 64, 110);
    EXPECT_GE(first[0], 14);
    // One shared frame number means no picture was spread over earlier frames; with the check
    // above it also rules out -1, never uploaded.
    EXPECT_EQ(first, std::vector<int>(3, first[0]));
}

}  // namespace

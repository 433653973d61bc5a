// The effects toolbox and the message bridge, in process.
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/animations.h"
#include "common/bridge.h"
#include "engine/runtime/application.h"
#include "engine/scene/sprite.h"
#include "support/engine_fixture.h"

using namespace eng;

namespace {

// Keeps the last text written to it, so a test can read back what a helper put on a label.
struct Label : TextLabel {
    std::string text;
    void setString(const std::string& t) override { text = t; }
};

// The threshold is a percentage of the design size, 640 across and 1096 up: 10 asks for more than
// 64 sideways or more than 109.6 vertically. The points have y growing upwards, so going from y
// 500 to y 200 is a swipe down.
struct SwipeCase {
    Vec2 from, to;
    float threshold;
    int expected;
};

class Swipe : public ::testing::TestWithParam<SwipeCase> {};

// Only the larger of the two spans is held against its limit. From (300, 500) to (400, 350) at 14
// the sideways 100 would pass its own limit of 89.6, but the vertical 150 is larger and falls
// short of 153.44, so the answer is 0 and not 2.
TEST_P(Swipe, ClassifiesByTheLargerSpanOnly) {
    auto c = GetParam();
    EXPECT_EQ(Animations::swipeGestureDetector(c.from, c.to, c.threshold), c.expected);
}

// The limit itself does not count as a swipe: 500 - 226 is 274, exactly a quarter of 1096, and
// gives 0. Equal spans give 0 even where the sideways one is past its limit, as 100 is past 64.
INSTANTIATE_TEST_SUITE_P(Moves, Swipe,
                         ::testing::Values(SwipeCase{{0, 0}, {100, 100}, 10, 0},      // equal spans
                                           SwipeCase{{300, 500}, {364, 500}, 10, 0},  // exactly 10 % of 640: no swipe
                                           SwipeCase{{300, 500}, {365, 500}, 10, 2},  // just over: right
                                           SwipeCase{{300, 500}, {500, 510}, 10, 2},  // right
                                           SwipeCase{{500, 500}, {300, 510}, 10, 3},  // left
                                           SwipeCase{{300, 500}, {300, 200}, 10, 4},  // down
                                           SwipeCase{{300, 200}, {300, 500}, 10, 1},  // up
                                           SwipeCase{{300, 500}, {400, 350}, 14, 0},  // 150 down is under 14 % of 1096
                                           SwipeCase{{300, 500}, {300, 226}, 25, 0}));  // exactly 25 % of 1096

// True comes back only when both numbers are 0; either one above 0 keeps the count going. The
// first label carries the colon and its spaces, and the second number is written without a leading
// zero.
TEST(Animations, CountDownTimerWritesBothLabelsAndSaysWhenDone) {
    Label a, b;
    EXPECT_TRUE(Animations::countDownTimer(&a, &b, 0, 0));
    EXPECT_EQ(a.text, "0 : ");
    EXPECT_EQ(b.text, "0");
    EXPECT_FALSE(Animations::countDownTimer(&a, &b, 0, 1));
    EXPECT_EQ(b.text, "1");
    EXPECT_FALSE(Animations::countDownTimer(&a, &b, 5, 0));
    EXPECT_EQ(a.text, "5 : ");
}

// The angle is in degrees and is zero towards the left, not the right. The time is the first
// argument times the distance over 300: 600 away with 1 gives 2, and 300 away with 3 gives 3.
TEST(Animations, RelativeAngleAndTime) {
    Node n;
    n.setPosition(100, 100);
    EXPECT_NEAR(Animations::relativeAngle(&n, {100, 50}), -90, 1e-3);  // point below
    EXPECT_NEAR(Animations::relativeAngle(&n, {50, 100}), 0, 1e-3);    // point to the left
    EXPECT_NEAR(Animations::relativeAngle(&n, {100, 100}), 0, 1e-3);   // on the node
    EXPECT_NEAR(Animations::relativeAngle(&n, {100, 150}), 90, 1e-3);  // above
    EXPECT_NEAR(Animations::relativeTime(1, &n, {700, 100}), 2, 1e-4);
    EXPECT_NEAR(Animations::relativeTime(3, &n, {100, 400}), 3, 1e-4);
}

// The node keeps the exact point; only the label text is cut to whole numbers, measured from the
// centre (320, 548). 30.5 becomes 30 and then -290; subtracting first would give -289.5 and print
// -289.
TEST(Animations, PositionSetterTruncatesBeforeSubtractingTheCentre) {
    Node n;
    Label x, y;
    Animations::positionSetter(&n, &x, &y, {30.5f, 60.5f});
    EXPECT_EQ(n.position(), Vec2(30.5f, 60.5f));
    EXPECT_EQ(x.text, "Position x : -290");
    EXPECT_EQ(y.text, "Position y : -488");
    Animations::positionSetter(&n, &x, &y, {320.9f, 548});
    EXPECT_EQ(x.text, "Position x : 0");
}

// The node lands at the start point plus the scaled offset of the second point from (320, 548): 10
// + 100 * 0.5 = 60 and 20 - 100 * 0.5 = -30.
TEST(Animations, RelativeMovementScalesTheOffsetFromTheCentre) {
    Node n;
    Animations::relativeMovement(&n, {10, 20}, {420, 448}, 0.5f);
    EXPECT_EQ(n.position(), Vec2(60, -30));
}

// The box is the unscaled 40 by 20 picture centred on (100, 200), so its corner is (80, 190)
// before the four adjustments are added to x, y, width and height. Extra width does not move the
// corner: -3, 4, 10, -6 give (77, 194) and 50 by 14.
TEST(Animations, RectSizeIgnoresScale) {
    auto s = Sprite::createWithTexture(Texture::fromPixels("r", 40, 20, std::vector<uint8_t>(40 * 20 * 4).data()));
    s->setPosition(100, 200);
    Rect a = Animations::rectSize(s.get(), 0, 100, 0, 0);
    s->setScale(0.5f);
    Rect b = Animations::rectSize(s.get(), 0, 100, 0, 0);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, Rect(80, 290, 40, 20));
    EXPECT_EQ(Animations::rectSize(s.get(), -3, 4, 10, -6), Rect(77, 194, 50, 14));
}

TEST(Animations, RandomSparkleStaysInRangeAndHopsEvery0_6Seconds) {
    std::srand(7);
    Node parent;
    Node* n = parent.addChild(Node::create());
    Animations::randomSparkle(n);
    Vec2 last = n->position();
    int hops = 0;
    // 3600 frames of a sixtieth make one minute, and a beat of 0.6 s is 36 frames, so a change of
    // position may show only on multiples of 36.
    for (int f = 1; f <= 60 * 60; ++f) {
        parent.tick(1.0 / 60);
        Vec2 p = n->position();
        ASSERT_GE(p.x, 50);
        ASSERT_LE(p.x, 589);
        ASSERT_GE(p.y, 75);
        ASSERT_LE(p.y, 1020);
        ASSERT_EQ(p.x, std::floor(p.x));
        if (!(p == last)) {
            ++hops;
            EXPECT_EQ(f % 36, 0) << "a hop off the 0.6 s beat at frame " << f;
            last = p;
        }
    }
    EXPECT_GE(hops, 98);  // 100 beats in a minute; a repeated spot now and then is fine
}

TEST(Animations, PulsesRunSideBySideAndStopAnimationStopsThemAll) {
    Node n;
    Animations::scaleUpDown(&n);
    Animations::scaleUpDown(&n);
    Animations::shake(&n, 5, 0);
    EXPECT_EQ(n.numberOfRunningActions(), 3u);
    for (int i = 0; i < 30; ++i) n.tick(1.0 / 60);
    // Two equal pulses at once still reach 0.8 and not 0.64: each drives the scale to a set value
    // instead of multiplying what the other left.
    EXPECT_NEAR(n.scaleX(), 0.8f, 1e-3);
    Animations::StopAnimation(&n);
    EXPECT_EQ(n.numberOfRunningActions(), 0u);
}

// The node is to be at the first scale after `half` seconds and at the second after twice that.
struct PulseCase {
    void (*fn)(Node*);
    float first, second;
    double half;
};

class Pulse : public ::testing::TestWithParam<PulseCase> {};

TEST_P(Pulse, ReachesEachScaleAtItsTime) {
    auto c = GetParam();
    Node n;
    c.fn(&n);
    // Adding 0.5 rounds to the nearest frame, so a product a hair under a whole number does not
    // lose one: 0.4 s is 24 frames.
    int frames = int(c.half * 60 + 0.5);
    for (int i = 0; i < frames; ++i) n.tick(1.0 / 60);
    EXPECT_NEAR(n.scaleX(), c.first, 1e-3);
    for (int i = 0; i < frames; ++i) n.tick(1.0 / 60);
    EXPECT_NEAR(n.scaleX(), c.second, 1e-3);
    // Still running after a full cycle, so the pulse repeats instead of ending.
    EXPECT_EQ(n.numberOfRunningActions(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Family, Pulse,
                         ::testing::Values(PulseCase{Animations::scaleUpDown, 0.8f, 1.0f, 0.5},
                                           PulseCase{Animations::scaleUpDown2, 0.9f, 1.1f, 1.0},
                                           PulseCase{Animations::scaleUpDown3, 1.0f, 1.3f, 0.4},
                                           PulseCase{Animations::scaleUpDown4, 0.1f, 0.2f, 0.5},
                                           PulseCase{Animations::scaleUpDown6, 1.0f, 1.2f, 0.3},
                                           PulseCase{Animations::scaleUpDown7, 1.0f, 1.1f, 0.4}));

TEST(Animations, RotateScaleButtonAndSwings) {
    Node n;
    Animations::rotatescalebutton(&n);
    // No tick has run yet, so the small starting scale is set within the call itself.
    EXPECT_FLOAT_EQ(n.scaleX(), 0.1f);
    EXPECT_EQ(n.numberOfRunningActions(), 3u);
    for (int i = 0; i < 120; ++i) n.tick(1.0 / 60);
    EXPECT_NEAR(n.rotation(), 360, 1e-2);
    Node h;
    Animations::hammaring(&h);
    for (int i = 0; i < 60; ++i) h.tick(1.0 / 60);
    EXPECT_NEAR(h.rotation(), 30, 1e-3);
    Node c;
    Animations::ContinousShake(&c, 3, 4);
    for (int i = 0; i < 12; ++i) c.tick(1.0 / 60);
    EXPECT_NEAR(c.position().x, -3, 1e-3);  // the second step goes to the fixed point (-dx, dy)
    EXPECT_NEAR(c.position().y, 4, 1e-3);
}

TEST(Animations, ChangeTextureTakesThePicturesSize) {
    setAssetRoot(PIZZA_ASSETS);
    auto s = Sprite::create("p5_btn_1.png");
    Animations::changetexture(s.get(), "p5_r_flv_2.png");
    EXPECT_EQ(s->assetName(), "p5_r_flv_2.png");
    EXPECT_EQ(s->contentSize(), Size(480, 480));
    // A picture that cannot be found leaves the sprite with the one it had.
    Animations::changetexture(s.get(), "no_such_picture.png");
    EXPECT_EQ(s->assetName(), "p5_r_flv_2.png");
}

class TestApp : public Application {
public:
    TestApp() : Application({{640, 1096}, "test", {360, 616}}) {}
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// Records each address the bridge asks to open instead of opening it.
class Bridge : public EngineTest {
protected:
    std::vector<std::string> send(const std::string& word) {
        // Cleared first, so the result holds only what this one command opened.
        urls.clear();
        // The string lives on the stack with one reference of its own; the count below would show
        // a reference kept or released by the bridge.
        RefString command(word);
        privateMessage(&command);
        EXPECT_EQ(command.referenceCount(), 1);  // neither kept nor freed
        return urls;
    }
    void SetUp() override {
        EngineTest::SetUp();
        app = std::make_unique<TestApp>();
        // The comma records the address and then answers false, so the commands here run with an
        // opener that reports no success.
        setUrlOpener([this](const std::string& u) { return urls.push_back(u), false; });
    }
    void TearDown() override {
        // The opener holds a pointer to this fixture, so it is taken away before the fixture goes.
        setUrlOpener(nullptr);
        app.reset();
        EngineTest::TearDown();
    }
    std::unique_ptr<TestApp> app;
    std::vector<std::string> urls;
};

// Words match exactly: a change of case or a space at either end makes a command that opens
// nothing.
TEST_F(Bridge, CommandTable) {
    const std::string web = std::string(PIZZA_STORE_WEB_HOST);
    struct Case {
        std::string word;
        std::vector<std::string> opens;
    } cases[] = {
        {"rateUs", {std::string("market://details?id=") + PIZZA_OWN_PACKAGE_ID}},
        {"moreGames", {"https://" + web + "/store/apps/developer?id=" + PIZZA_DEVELOPER_ID}},
        {"icon1", {"http://" + web + "/store/apps/details?id=" + PIZZA_PROMO_ID_1}},
        {"icon2", {"http://" + web + "/store/apps/details?id=" + PIZZA_PROMO_ID_2}},
        {"icon3", {"http://" + web + "/store/apps/details?id=" + PIZZA_PROMO_ID_3}},
        {"icon4", {"http://" + web + "/store/apps/details?id=" + PIZZA_PROMO_ID_4}},
        {"RateUs", {}},
        {"rateUs ", {}},
        {" rateUs", {}},
        {"", {}},
        {"Vibrate", {}},
        {"icon5", {}},
        {"promo", {}},
    };
    for (auto& c : cases) EXPECT_EQ(send(c.word), c.opens) << "'" << c.word << "'";
    // These words open no address, yet each leaves a bridge trace line. The count below is the 13
    // cases plus these 16, so a word added here must be added there, and further sends must come
    // after it.
    for (const char* slot : {"cacheSlot1", "showSlot1", "cacheSlot2", "showSlot2", "cacheSlot3", "showSlot3",
                             "showSlotB", "hideSlotB", "loadSlotB", "showSlotBT", "hideSlotBT", "loadBanners",
                             "cacheslot2", "cacheslot3", "showslot2", "CACHESLOT2"})
        EXPECT_TRUE(send(slot).empty()) << slot;
    // Every command is traced, whatever it does; nothing else is touched.
    EXPECT_EQ(trace("bridge").size(), std::size(cases) + 16);
    EXPECT_TRUE(trace("store").empty());
    EXPECT_TRUE(trace("effect").empty());
    // The same command twice acts twice.
    send("rateUs");
    // As each send starts from an empty list, the one address here comes from the second command
    // alone.
    EXPECT_EQ(send("rateUs").size(), 1u);
}

}  // namespace

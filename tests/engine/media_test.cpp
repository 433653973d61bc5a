// Progress bar geometry, the render surface's blending, audio calls in the trace, and drawing.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/render/renderer.h"
#include "engine/scene/progress_timer.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/sprite.h"
#include "support/engine_fixture.h"

using namespace eng;

namespace {

// Fills w x h pixels with one RGBA colour, four bytes each, so a test can work out by hand what
// drawing it should give.
std::shared_ptr<Texture> solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) px[i] = r, px[i + 1] = g, px[i + 2] = b, px[i + 3] = a;
    return Texture::fromPixels("solid", w, h, px.data());
}

// The percentage a bar is set to, and the width in points that should then show of a picture 400
// wide.
struct ProgressCase {
    float percent, width;
};

class ProgressBar : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressBar, ShowsTheLeftPartOfThePicture) {
    auto bar = ProgressTimer::create(Sprite::createWithTexture(solid(400, 60, 255, 0, 0, 255)));
    // A midpoint at the left edge and a change rate along x alone make the bar grow rightwards
    // from x 0, so the height stays at the full 60 for every percentage.
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(GetParam().percent);
    Rect r = bar->visibleRect();
    EXPECT_FLOAT_EQ(r.origin.x, 0);
    EXPECT_FLOAT_EQ(r.origin.y, 0);
    EXPECT_NEAR(r.size.width, GetParam().width, 1e-3);
    EXPECT_FLOAT_EQ(r.size.height, 60);
}

// 37 percent of 400 is 148. The last case goes past the end: 150 percent must show the whole 400,
// not 600.
INSTANTIATE_TEST_SUITE_P(Percentages, ProgressBar,
                         ::testing::Values(ProgressCase{0, 0}, ProgressCase{37, 148}, ProgressCase{100, 400},
                                           ProgressCase{150, 400}));

TEST(ProgressBar, ProgressToRunsThePercentageOverTime) {
    auto bar = ProgressTimer::create(Sprite::createWithTexture(solid(100, 10, 0, 0, 0, 255)));
    bar->runAction(progressTo(5.0, 100));
    // 150 frames of 1/60 s are 2.5 s, half of the 5 s run, so the bar should stand at 50.
    for (int i = 0; i < 150; ++i) bar->tick(1.0 / 60);
    EXPECT_NEAR(bar->percentage(), 50, 1e-3);
}

// Each test starts from an 8 x 8 surface wholly covered by an opaque picture, from which bite()
// then takes a 2 x 2 piece.
class BiteBlending : public ::testing::Test {
protected:
    void SetUp() override {
        surface = RenderTexture::create(8, 8);
        auto pizza = Sprite::createWithTexture(solid(8, 8, 200, 100, 50, 255));
        pizza->setPosition(4, 4);
        surface->begin();
        surface->drawSprite(*pizza);
        surface->end();
    }
    void bite(uint8_t alpha) {
        auto brush = Sprite::createWithTexture(solid(2, 2, 255, 255, 255, alpha));
        brush->setPosition(3, 3);  // covers design pixels x 2..3, y 2..3
        surface->begin();
        // The brush adds nothing of its own, and what is already there is multiplied by one minus
        // the brush's alpha, colour and alpha alike. So the brush's white never shows: alpha 255
        // leaves 0, and alpha 128 leaves about 127 of 255.
        surface->drawSprite(*brush, {BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha});
        surface->end();
    }
    // Rows are stored from the top while y counts up from the bottom, hence 7 - y: at(0, 0) is
    // byte 224, the start of the last row. The result points at four bytes in RGBA order; x and y
    // must be within 0 to 7, as nothing checks them.
    const uint8_t* at(int x, int y) { return &surface->pixels()[(size_t(7 - y) * 8 + x) * 4]; }
    std::unique_ptr<RenderTexture> surface;
};

TEST_F(BiteBlending, StartsTransparentAndTakesThePictureWhole) {
    auto empty = RenderTexture::create(4, 4);
    EXPECT_EQ(empty->opaquePixels(), 0u);
    EXPECT_EQ(surface->opaquePixels(), 64u);
    EXPECT_EQ(at(0, 0)[0], 200);
    EXPECT_EQ(at(7, 7)[3], 255);
}

TEST_F(BiteBlending, AnOpaqueBrushClearsExactlyUnderItself) {
    bite(255);
    // 64 pixels less the 4 under the brush.
    EXPECT_EQ(surface->opaquePixels(), 60u);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            bool under = x >= 2 && x <= 3 && y >= 2 && y <= 3;
            EXPECT_EQ(at(x, y)[3], under ? 0 : 255) << x << "," << y;
            if (!under) {
                EXPECT_EQ(at(x, y)[0], 200);
            }
        }
}

TEST_F(BiteBlending, AHalfTransparentBrushHalvesAlpha) {
    bite(128);
    // Four pixels are now at about half alpha and still count, so opaquePixels() does not ask for
    // full alpha.
    EXPECT_EQ(surface->opaquePixels(), 64u);
    EXPECT_NEAR(at(2, 2)[3], 127, 1);
    // The colour fades along with the alpha: 200 x 127 / 255 is about 100.
    EXPECT_NEAR(at(2, 2)[0], 100, 1);
    EXPECT_EQ(at(4, 4)[3], 255);
}

class MediaTest : public EngineTest {};

TEST_F(MediaTest, AudioCallsAreRecordedInOrder) {
    auto& audio = Audio::instance();
    audio.setBackend(nullptr);
    audio.playBackgroundMusic("m_bg.mp3", true);
    audio.playEffect("m_click.mp3");
    audio.playEffect("m_pouring.mp3", true);
    audio.stopAllEffects();
    audio.stopBackgroundMusic();
    std::vector<std::string> evs;
    // A stop of everything carries no file, so the default keeps its entry as a bare
    // "effects_stop:".
    for (auto& j : trace()) evs.push_back(j["ev"].get<std::string>() + ":" + j.value("file", ""));
    EXPECT_EQ(evs, (std::vector<std::string>{"music:m_bg.mp3", "effect:m_click.mp3", "effect:m_pouring.mp3",
                                             "effects_stop:", "music_stop:"}));
    auto effects = trace("effect");
    EXPECT_EQ(effects[1]["loop"], true);
    // The click was played with no options, so these are the defaults that playEffect records.
    EXPECT_EQ(effects[0]["pitch"], 1.0);
    EXPECT_EQ(effects[0]["pan"], 0.0);
    EXPECT_EQ(effects[0]["gain"], 1.0);
}

// A looping effect stops on its own once, by its id; a stop of every effect ends it too, and a
// one-shot has no stop of its own.
TEST_F(MediaTest, ALoopStopsByItsIdOnceAndWithAStopOfThemAll) {
    auto& audio = Audio::instance();
    audio.setBackend(nullptr);
    int rolling = audio.playEffect("m_rolling.mp3", true), click = audio.playEffect("m_click.mp3");
    int oven = audio.playEffect("m_oven_1.mp3", true);
    EXPECT_TRUE(audio.isPlaying(rolling));
    // A one-shot does not count as playing even straight after its start.
    EXPECT_FALSE(audio.isPlaying(click));
    audio.stopEffect(rolling);
    // The second stop of the same loop, the stop of the one-shot, and the later stop of a loop
    // already ended by stopAllEffects() must all leave no event. The list of stops at the end
    // would show any extra one.
    audio.stopEffect(rolling);
    audio.stopEffect(click);
    EXPECT_FALSE(audio.isPlaying(rolling));
    EXPECT_TRUE(audio.isPlaying(oven));
    audio.stopAllEffects();
    EXPECT_FALSE(audio.isPlaying(oven));
    audio.stopEffect(oven);
    std::vector<std::string> stops;
    for (auto& j : trace()) {
        std::string ev = j["ev"];
        // Starts are left out, so only the stops are compared, in order.
        if (ev != "effect") stops.push_back(ev + ":" + j.value("file", ""));
    }
    EXPECT_EQ(stops, (std::vector<std::string>{"effect_stop:m_rolling.mp3", "effects_stop:"}));
}

TEST_F(MediaTest, DrawsRotatedTintedAndFadedSpritesWhereTheyStand) {
    Layer* layer = runLayer();
    auto* s = layer->addChild(Sprite::createWithTexture(solid(100, 40, 255, 255, 255, 255)));
    s->setPosition(320, 548);
    s->setRotation(90);  // now 40 wide, 100 high
    s->setColor({255, 0, 0});
    s->setOpacity(128);
    OffscreenFrame frame(64, 110);  // a tenth of the design size
    ASSERT_TRUE(frame.ok());
    // The 640 x 1096 design is drawn at a tenth, so the sprite's centre (320, 548) lands near
    // pixel (32, 55).
    RenderContext ctx(frame.renderer(), 64, 110, {640, 1096});
    director().render(ctx);
    SDL_Surface* out = frame.surface();
    // Rows are stepped by pitch, in bytes, because a surface's rows may be longer than its width
    // times four.
    auto px = [&](int x, int y) { return static_cast<uint8_t*>(out->pixels) + y * out->pitch + x * 4; };
    // Centre: half red over black. Outside the turned box (x 30..34, y 50..60): black.
    EXPECT_NEAR(px(32, 55)[0], 128, 3);
    EXPECT_EQ(px(32, 55)[1], 0);
    // Together with the next check this proves the turn: unturned, the box would span x 27..37 and
    // y 53..57, so (36, 55) would be lit and (32, 51) black.
    EXPECT_EQ(px(36, 55)[0], 0);
    EXPECT_NEAR(px(32, 51)[0], 128, 3);
    EXPECT_EQ(px(32, 48)[0], 0);
}

}  // namespace

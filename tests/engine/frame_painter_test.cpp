// A frame redrawn only where it changed is the same, pixel for pixel, as the frame drawn whole,
// whatever changed: pictures moving, growing, turning, fading, tinted, mirrored, reaching past the
// edge, coming, going, changing places or pixels, particles, a fade through black.
#include "engine/render/frame_painter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/scene/particles.h"
#include "engine/scene/sprite.h"
#include "harness/screens.h"
#include "support/engine_fixture.h"

using namespace eng;

namespace {

// A soft disc with a clear margin, in colours that show every channel.
std::shared_ptr<Texture> disc(const char* name, int n, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> px(size_t(n) * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1, d = std::sqrt(dx * dx + dy * dy);
            uint8_t* p = &px[(size_t(y) * n + x) * 4];
            p[0] = uint8_t(r ^ (x * 7)), p[1] = uint8_t(g ^ (y * 5)), p[2] = b;
            p[3] = d > 0.9f ? 0 : d > 0.6f ? uint8_t((0.9f - d) / 0.3f * 255) : 255;
        }
    return Texture::fromPixels(name, n, n, px.data());
}

std::shared_ptr<Texture> noiseBackground(int w, int h) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    std::mt19937 rng(5);
    for (size_t i = 0; i < px.size(); i += 4)
        px[i] = uint8_t(rng()), px[i + 1] = uint8_t(rng()), px[i + 2] = 90, px[i + 3] = 255;
    return Texture::fromPixels("background", w, h, px.data());
}

struct Step {
    const char* what;
    std::function<void(Layer*)> change;
};

class FramePainterTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        layer = runLayer();
        auto* bg = layer->addChild(Sprite::createWithTexture(noiseBackground(200, 300)));
        bg->setPosition(320, 548);
        bg->setScale(3.2f);
        a = layer->addChild(Sprite::createWithTexture(disc("a", 96, 200, 30, 40)), 1);
        a->setPosition(200, 500);
        b = layer->addChild(Sprite::createWithTexture(disc("b", 64, 20, 220, 90)), 2);
        b->setPosition(260, 540);
        c = layer->addChild(Sprite::createWithTexture(disc("c", 480, 90, 90, 250)), 3);
        c->setPosition(450, 800);
    }

    // Plays the steps, one frame each, and after each compares the painted frame with a whole one.
    void playAt(int w, int h, const std::vector<Step>& steps) {
        SoftwareScreen painted(w, h), whole(w, h);
        ASSERT_TRUE(painted.ok() && whole.ok());
        FramePainter painter;
        auto drawInto = [&](RenderContext& ctx) { director().render(ctx); };
        // As the window paints: the scene behind a fade built ahead.
        auto coming = [&](RenderContext& ctx) { return director().renderComing(ctx); };
        for (const Step& s : steps) {
            s.change(layer);
            frames(1);
            painter.paint(painted.renderer.get(), painted.surface.get(), {640, 1096}, drawInto, coming);
            RenderContext ctx(whole.renderer.get(), w, h, {640, 1096});
            director().render(ctx);
            SDL_RenderFlush(whole.renderer.get());
            ASSERT_EQ(firstDifference(whole.surface.get(), painted.surface.get()), "")
                << "after " << s.what << " at " << w << " x " << h;
        }
    }

    std::vector<Step> steps() {
        std::vector<uint8_t> blank(96 * 96 * 4, 0);
        return {
            {"the first frame", [](Layer*) {}},
            {"nothing", [](Layer*) {}},
            {"a picture moving", [this](Layer*) { a->setPosition(203, 497); }},
            {"a picture growing", [this](Layer*) { b->setScale(1.07f); }},
            {"a picture turning", [this](Layer*) { a->setRotation(15); }},
            {"the turn ending", [this](Layer*) { a->setRotation(0); }},
            {"a picture fading", [this](Layer*) { b->setOpacity(128); }},
            {"a tint",
             [this](Layer*) {
                 c->setColor({255, 140, 20});
             }},
            {"a mirror", [this](Layer*) { b->setScaleX(-1.07f); }},
            {"a picture past the edge", [this](Layer*) { c->setPosition(600, 1050); }},
            {"a new picture on top",
             [this](Layer* l) {
                 l->addChild(Sprite::createWithTexture(disc("d", 40, 250, 250, 0)), 9)->setPosition(220, 520);
             }},
            {"two pictures changing places", [this](Layer*) { a->setLocalZOrder(5); }},
            {"a picture's pixels changing",
             [this, blank](Layer*) {
                 SDL_Surface* s = a->texture()->surface();
                 for (int y = 40; y < 50; ++y)
                     std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, blank.data(), 96 * 4);
                 a->texture()->markDirty();
             }},
            {"a picture hidden", [this](Layer*) { b->setVisible(false); }},
            {"sparks", [](Layer* l) { l->addChild(ParticleSystem::createExplosion(60), 8)->setPosition(300, 600); }},
            {"sparks flying", [](Layer*) {}},
            {"sparks still flying", [](Layer*) {}},
            {"a picture gone", [this](Layer*) { c->removeFromParent(), c = nullptr; }},
            {"a fade starting",
             [this](Layer*) {
                 auto next = Scene::create();
                 // Layers over layers, more than the fade's first half builds ahead.
                 auto back = noiseBackground(200, 300);
                 for (int i = 0; i < 8; ++i) {
                     Sprite* layer = next->addChild(Sprite::createWithTexture(back));
                     layer->setPosition(320, 548), layer->setScale(3.2f), layer->setOpacity(100 + 10 * i);
                 }
                 e = next->addChild(Sprite::createWithTexture(disc("e", 64, 10, 10, 200)));
                 e->setPosition(320, 548);
                 director().replaceScene(std::move(next), 0.2);
             }},
            {"the fade going on", [](Layer*) {}},
            {"a picture moving under the fade", [this](Layer*) { a->setPosition(190, 520); }},
            {"the fade unchanged but for its darkness", [](Layer*) {}},
            {"the coming picture moving behind the fade", [this](Layer*) { e->setPosition(330, 560); }},
            {"the fade turning to the new scene", [this](Layer*) { frames(4); }},
            {"the new scene brightening", [](Layer*) {}},
            {"the fade ending", [this](Layer*) { frames(4); }},
            {"after the fade", [](Layer*) {}},
            {"a picture added after the fade",
             [](Layer*) {
                 Scene* now = Director::instance().runningScene();
                 now->addChild(Sprite::createWithTexture(disc("f", 50, 200, 200, 10)), 3)->setPosition(300, 500);
             }},
            {"a second fade starting", [](Layer*) { Director::instance().replaceScene(Scene::create(), 0.2); }},
            {"the second fade going on", [](Layer*) {}},
        };
    }

    Layer* layer = nullptr;
    Sprite *a = nullptr, *b = nullptr, *c = nullptr, *e = nullptr;
};

struct ScreenSize {
    int w, h;
};

class FramePainterSizes : public FramePainterTest, public ::testing::WithParamInterface<ScreenSize> {};

// The default window (every picture stretched), the design size (most drawn one to one), odd.
TEST_P(FramePainterSizes, EachChangeRedrawsToTheWholeFrame) {
    playAt(GetParam().w, GetParam().h, steps());
}

INSTANTIATE_TEST_SUITE_P(Screens, FramePainterSizes,
                         ::testing::Values(ScreenSize{360, 616}, ScreenSize{640, 1096}, ScreenSize{411, 731}));

// With the shape kept the margins continue the background, mirrored, and cover what the scene
// has beyond the design space (the picture past the edge): redrawn in part, the same frame.
class FramePainterKept : public FramePainterTest, public ::testing::WithParamInterface<ScreenSize> {
protected:
    void SetUp() override {
        FramePainterTest::SetUp();
        director().setFit(Fit::Keep);
        // The background covers the design space, so the margins continue it.
        Sprite* bg = static_cast<Sprite*>(layer->children().front().get());
        bg->setScaleY(1096.f / 300);
    }
};

TEST_P(FramePainterKept, EachChangeRedrawsToTheWholeFrame) {
    playAt(GetParam().w, GetParam().h, steps());
}

// A phone of 19.5:9, a landscape laptop, an upright tablet, an odd narrow window.
INSTANTIATE_TEST_SUITE_P(Screens, FramePainterKept,
                         ::testing::Values(ScreenSize{360, 780}, ScreenSize{640, 360}, ScreenSize{384, 512},
                                           ScreenSize{301, 700}));

TEST_F(FramePainterTest, AnUnchangedFrameIsNeitherDrawnNorToBePresented) {
    SoftwareScreen screen(360, 616);
    FramePainter painter;
    auto drawInto = [&](RenderContext& ctx) { director().render(ctx); };
    frames(1);
    EXPECT_TRUE(painter.paint(screen.renderer.get(), screen.surface.get(), {640, 1096}, drawInto));
    EXPECT_EQ(painter.lastRedrawnPixels(), 360 * 616);
    frames(1);
    EXPECT_FALSE(painter.paint(screen.renderer.get(), screen.surface.get(), {640, 1096}, drawInto));
    EXPECT_EQ(painter.lastRedrawnPixels(), 0);
    // A small move redraws little of the screen.
    b->setPosition(262, 540);
    frames(1);
    EXPECT_TRUE(painter.paint(screen.renderer.get(), screen.surface.get(), {640, 1096}, drawInto));
    EXPECT_GT(painter.lastRedrawnPixels(), 0);
    EXPECT_LT(painter.lastRedrawnPixels(), 360 * 616 / 10);
    // Once the pixels may be gone, all of it.
    painter.forget();
    frames(1);
    EXPECT_TRUE(painter.paint(screen.renderer.get(), screen.surface.get(), {640, 1096}, drawInto));
    EXPECT_EQ(painter.lastRedrawnPixels(), 360 * 616);
}

}  // namespace

// The GPU painter's first frame goes to the screen whole; a picture that is not on it yet (one
// that comes in from an edge) gets its copy on the renderer only once it shows.
#include "engine/render/gpu_painter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/renderer.h"
#include "engine/scene/sprite.h"
#include "harness/screens.h"
#include "support/engine_fixture.h"

using namespace eng;

namespace {

std::shared_ptr<Texture> solid(const char* name, int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4)
        px[i] = uint8_t(r ^ (i / 4 % 7)), px[i + 1] = g, px[i + 2] = b, px[i + 3] = a;
    return Texture::fromPixels(name, w, h, px.data());
}

class GpuPainterTest : public EngineTest {};

TEST_F(GpuPainterTest, APictureOffTheFirstFrameIsUploadedOnlyOnceItShows) {
    const int w = 360, h = 616;
    // SDL's software renderer draws into textures too, so it can stand in for a GPU one here.
    SoftwareScreen painted(w, h), whole(w, h);
    ASSERT_TRUE(painted.ok() && whole.ok());
    Layer* layer = runLayer();
    auto* bg = layer->addChild(Sprite::createWithTexture(solid("bg", 64, 110, 40, 120, 200, 255)));
    bg->setPosition(320, 548);
    bg->setScale(10);
    // Wholly above the top edge, as a logo that drops in.
    auto* logo = layer->addChild(Sprite::createWithTexture(solid("logo", 120, 60, 250, 200, 10, 200)), 1);
    logo->setPosition(320, 1096 + 100);
    GpuPainter painter;
    auto drawInto = [&](RenderContext& ctx) { director().render(ctx); };
    SDL_Renderer* r = painted.renderer.get();
    frames(1);
    painter.paint(r, painted.surface.get(), w, h, {640, 1096}, drawInto, {});
    SDL_RenderFlush(r);
    EXPECT_TRUE(bg->texture()->isUploadedTo(r));
    EXPECT_FALSE(logo->texture()->isUploadedTo(r));
    // (A picture keeps one renderer's copy: the whole frame is drawn after the look at the copies.)
    RenderContext ctx(whole.renderer.get(), w, h, {640, 1096});
    director().render(ctx);
    SDL_RenderFlush(whole.renderer.get());
    EXPECT_EQ(firstDifference(whole.surface.get(), painted.surface.get()), "");
    logo->setPosition(320, 900);
    frames(1);
    painter.paint(r, painted.surface.get(), w, h, {640, 1096}, drawInto, {});
    EXPECT_TRUE(logo->texture()->isUploadedTo(r));
}

}  // namespace

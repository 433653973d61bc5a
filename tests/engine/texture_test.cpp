// Pictures from files: their size from the header before any decoding, their pixels when first
// drawn or during a fade, and the cache holding only what the live scenes use.
#include "engine/assets/texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/picture_header.h"
#include "engine/base/live_counts.h"
#include "engine/render/renderer.h"
#include "engine/scene/sprite.h"
#include "support/engine_fixture.h"

using namespace eng;

namespace {

class Pictures : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        oldRoot = assetRoot();
        setAssetRoot(dir);
        TextureCache::instance().releaseUnused();
    }
    void TearDown() override {
        EngineTest::TearDown();
        TextureCache::instance().releaseUnused();
        setAssetRoot(oldRoot);
    }

    // A w x h picture whose pixel (x, y) has red x, green y, and alpha by the column.
    void writePng(const std::string& name, int w, int h) {
        SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
                p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = 7, p[3] = uint8_t(x % 2 ? 255 : 128);
            }
        ASSERT_EQ(IMG_SavePNG(s.get(), (dir + "/" + name).c_str()), 0) << SDL_GetError();
    }

    // Scene of one sprite per picture.
    static std::unique_ptr<Scene> sceneOf(const std::vector<std::string>& pictures) {
        auto scene = Scene::create();
        for (auto& p : pictures) scene->addChild(Sprite::create(p))->setPosition(320, 548);
        return scene;
    }

    static std::vector<std::string> cached() {
        auto n = TextureCache::instance().names();
        std::sort(n.begin(), n.end());
        return n;
    }

    void draw() {
        OffscreenFrame frame(64, 110);
        RenderContext ctx(frame.renderer(), 64, 110, {640, 1096});
        director().render(ctx);
    }

    std::string oldRoot;
};

TEST_F(Pictures, TheHeaderGivesTheSizeBeforeAnyDecoding) {
    writePng("rgba.png", 37, 21);
    // Palette pictures, as the asset tool may write them, with a transparent entry.
    SurfacePtr indexed(SDL_CreateRGBSurfaceWithFormat(0, 13, 9, 8, SDL_PIXELFORMAT_INDEX8));
    SDL_Color colours[2] = {{200, 10, 20, 255}, {0, 0, 0, 0}};
    SDL_SetPaletteColors(indexed->format->palette, colours, 0, 2);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 13; ++x) static_cast<uint8_t*>(indexed->pixels)[y * indexed->pitch + x] = x % 2;
    ASSERT_EQ(IMG_SavePNG(indexed.get(), (dir + "/palette.png").c_str()), 0);
    SurfacePtr rgb(SDL_CreateRGBSurfaceWithFormat(0, 50, 30, 24, SDL_PIXELFORMAT_RGB24));
    SDL_FillRect(rgb.get(), nullptr, 0x808080);
    ASSERT_EQ(IMG_SaveJPG(rgb.get(), (dir + "/photo.jpg").c_str(), 90), 0);

    struct Case {
        const char* file;
        int w, h;
    };
    for (Case c : {Case{"rgba.png", 37, 21}, Case{"palette.png", 13, 9}, Case{"photo.jpg", 50, 30}}) {
        int w = 0, h = 0;
        EXPECT_TRUE(readPictureSize(dir + "/" + c.file, w, h)) << c.file;
        EXPECT_EQ(w, c.w) << c.file;
        EXPECT_EQ(h, c.h) << c.file;
        auto sprite = Sprite::create(c.file);
        EXPECT_FALSE(sprite->texture()->isDecoded()) << c.file;
        EXPECT_EQ(sprite->contentSize(), Size(float(c.w), float(c.h))) << c.file;
        SDL_Surface* s = sprite->texture()->surface();
        ASSERT_NE(s, nullptr) << c.file;
        EXPECT_EQ(s->format->format, SDL_PIXELFORMAT_RGBA32) << c.file;
        EXPECT_EQ(s->w, c.w) << c.file;
        EXPECT_EQ(s->h, c.h) << c.file;
    }
    // The palette's colours and its transparent entry come through.
    SDL_Surface* s = TextureCache::instance().addImage("palette.png")->surface();
    auto* p = static_cast<uint8_t*>(s->pixels);
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3], p[7]}), (std::vector<int>{200, 10, 20, 255, 0}));
    // A file that is no picture is not taken for one.
    std::string junk = dir + "/junk.png";
    std::FILE* f = std::fopen(junk.c_str(), "wb");
    std::fputs("not a picture at all, not even close", f);
    std::fclose(f);
    int w = 0, h = 0;
    EXPECT_FALSE(readPictureSize(junk, w, h));
}

TEST_F(Pictures, ADecodedPictureKeepsItsPixels) {
    writePng("rgba.png", 37, 21);
    auto t = TextureCache::instance().addImage("rgba.png");
    SDL_Surface* s = t->surface();
    auto* p = static_cast<uint8_t*>(s->pixels) + 5 * s->pitch + 3 * 4;
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{3, 5, 7, 255}));
    EXPECT_EQ(t->decodedBytes(), size_t(s->pitch) * 21);
}

// A renderer takes its pictures' GPU copies with it, and only its own: a copy kept past it would
// be a freed texture, destroyed again or drawn from by the next renderer at the same address.
TEST_F(Pictures, ARendererGoneTakesItsGpuCopiesAndOnlyThose) {
    writePng("mine.png", 8, 8);
    writePng("other.png", 8, 8);
    auto mine = TextureCache::instance().addImage("mine.png");
    auto other = TextureCache::instance().addImage("other.png");
    SurfacePtr a(SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGB888));
    SurfacePtr b(SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGB888));
    RendererPtr first(SDL_CreateSoftwareRenderer(a.get())), second(SDL_CreateSoftwareRenderer(b.get()));
    ASSERT_TRUE(first && second) << SDL_GetError();
    ASSERT_NE(mine->textureFor(first.get()), nullptr);
    ASSERT_NE(other->textureFor(second.get()), nullptr);
    SDL_Renderer* gone = first.get();
    first.reset();
    EXPECT_FALSE(mine->isUploadedTo(gone));
    EXPECT_TRUE(other->isUploadedTo(second.get()));
    // The picture is made again for whichever renderer draws it next.
    RendererPtr again(SDL_CreateSoftwareRenderer(a.get()));
    ASSERT_TRUE(again);
    EXPECT_NE(mine->textureFor(again.get()), nullptr);
    EXPECT_TRUE(mine->isUploadedTo(again.get()));
}

TEST_F(Pictures, TheCacheHoldsWhatTheLiveScenesUse) {
    for (auto n : {"a.png", "shared.png", "b.png", "c.png"}) writePng(n, 40, 30);
    const size_t oneDecoded = size_t(40) * 30 * 4;
    director().runWithScene(sceneOf({"a.png", "shared.png"}));
    EXPECT_EQ(cached(), (std::vector<std::string>{"a.png", "shared.png"}));
    EXPECT_EQ(TextureCache::instance().stats().decoded, 0u);
    draw();
    EXPECT_EQ(TextureCache::instance().stats().decoded, 2u);
    EXPECT_EQ(TextureCache::instance().stats().decodedBytes, 2 * oneDecoded);

    // Through a fade both scenes live, and the new one's picture is decoded before it shows.
    director().replaceScene(sceneOf({"shared.png", "b.png"}), 1.0);
    frames(2);
    EXPECT_EQ(cached(), (std::vector<std::string>{"a.png", "b.png", "shared.png"}));
    EXPECT_EQ(TextureCache::instance().stats().decoded, 2u);
    EXPECT_EQ(TextureCache::instance().stats().decoding, 1u);
    frames(60);
    EXPECT_EQ(cached(), (std::vector<std::string>{"b.png", "shared.png"}));

    // Without a fade the old scene's pictures go at once.
    director().replaceScene(sceneOf({"c.png"}));
    frames(1);
    EXPECT_EQ(cached(), (std::vector<std::string>{"c.png"}));
    // A picture a scene names and drops again stays until the next change.
    Sprite::create("a.png");
    frames(1);
    EXPECT_EQ(cached(), (std::vector<std::string>{"a.png", "c.png"}));
    director().replaceScene(sceneOf({"c.png"}));
    frames(1);
    EXPECT_EQ(cached(), (std::vector<std::string>{"c.png"}));
}

// After a cut the pictures on screen decode first; the hidden ones wait for the first frame and
// then decode in the background, so showing one later decodes nothing on the game's thread. Where
// nothing decodes in the background (a page), a hidden one is decoded when it shows, and counted.
TEST_F(Pictures, AfterACutWhatIsOnScreenDecodesFirstAndHiddenPicturesAfterTheFirstFrame) {
    for (auto n : {"shown.png", "hidden.png"}) writePng(n, 40, 30);
    auto scene = sceneOf({"shown.png", "hidden.png"});
    auto hidden = scene->children()[1].get();
    hidden->setVisible(false);
    const FrameThreadDecodes& here = frameThreadDecodes();
    const long before = here.pictures;
    director().runWithScene(std::move(scene));
    auto& cache = TextureCache::instance();
    auto shown = cache.addImage("shown.png"), later = cache.addImage("hidden.png");
    const bool background = Texture::decodesInBackground();
    EXPECT_EQ(shown->isDecoded() || shown->isDecodingInBackground(), background);
    frames(1);
    EXPECT_FALSE(later->isDecoded() || later->isDecodingInBackground()) << "before the first frame";
    draw();
    EXPECT_TRUE(shown->isDecoded());
    EXPECT_FALSE(later->isDecoded());
    EXPECT_EQ(here.pictures, background ? before : before + 1) << here.lastPicture;
    frames(1);
    EXPECT_EQ(later->isDecoded() || later->isDecodingInBackground(), background);
    hidden->setVisible(true);
    draw();
    EXPECT_TRUE(later->isDecoded());
    EXPECT_EQ(here.pictures, background ? before : before + 2);
    if (!background) {
        EXPECT_EQ(here.lastPicture, "hidden.png");
    }
}

TEST_F(Pictures, APictureWhollyOffTheFrameWaitsUntilItComesIn) {
    struct Case {
        const char* name;
        Vec2 at;
        float degrees;
        bool drawn;
    };
    // 40 x 30 pictures over a frame of the 640 x 1096 design space.
    const Case cases[] = {
        {"in the middle", {320, 548}, 0, true},
        {"over the left edge", {0, 548}, 0, true},
        {"wholly left", {-30, 548}, 0, false},
        {"wholly right", {690, 548}, 0, false},
        {"wholly above", {320, 1120}, 0, false},
        {"wholly below", {320, -20}, 0, false},
        {"left of the edge, unturned", {-22, 548}, 0, false},
        {"left of the edge, turned so a corner reaches in", {-22, 548}, 45, true},
    };
    Layer* layer = runLayer();  // sprites added after the cut, so nothing decodes ahead
    std::vector<Sprite*> sprites;
    for (size_t i = 0; i < std::size(cases); ++i) {
        std::string file = "p" + std::to_string(i) + ".png";
        writePng(file, 40, 30);
        sprites.push_back(layer->addChild(Sprite::create(file)));
        sprites.back()->setPosition(cases[i].at);
        sprites.back()->setRotation(cases[i].degrees);
    }
    draw();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(sprites[i]->texture()->isDecoded(), cases[i].drawn) << cases[i].name;
    // Once on screen, each one is drawn.
    for (Sprite* sprite : sprites) sprite->setPosition(320, 548);
    draw();
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_TRUE(sprites[i]->texture()->isDecoded()) << cases[i].name;
}

TEST_F(Pictures, FiveHundredSceneChangesComeBackToWhereTheyStarted) {
    for (auto n : {"a.png", "b.png", "c.png"}) writePng(n, 40, 30);
    director().runWithScene(sceneOf({"a.png", "b.png"}));
    draw();
    const TextureStats baseline = TextureCache::instance().stats();
    ASSERT_EQ(baseline.decoded, 2u);
    for (int i = 0; i < 500; ++i) {
        // Fades and cuts, scenes that share a picture and scenes that share none.
        std::vector<std::string> next = i % 3 == 0   ? std::vector<std::string>{"c.png"}
                                        : i % 3 == 1 ? std::vector<std::string>{"b.png", "c.png"}
                                                     : std::vector<std::string>{"a.png", "b.png"};
        director().replaceScene(sceneOf(next), i % 2 ? 0.2 : 0);
        frames(i % 2 ? 14 : 1);
        draw();
        ASSERT_LE(TextureCache::instance().stats().pictures, 3u) << "change " << i;
    }
    director().replaceScene(sceneOf({"a.png", "b.png"}));
    frames(1);
    draw();
    EXPECT_EQ(TextureCache::instance().stats(), baseline);
}

}  // namespace

namespace {

// A w x h picture, clear but for the solid rectangle `solid` (and nothing when it is empty).
void writeSolidIn(const std::string& path, int w, int h, SDL_Rect solid) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    SDL_FillRect(s.get(), nullptr, 0);
    if (solid.w > 0) SDL_FillRect(s.get(), &solid, SDL_MapRGBA(s->format, 200, 30, 30, 255));
    ASSERT_EQ(IMG_SavePNG(s.get(), path.c_str()), 0) << SDL_GetError();
}

// Each picture is 100 x 50, drawn at twice its size (its design size 1:1 on a 200 x 100 frame
// whose design space is 100 x 50): a GPU renderer blends only the pixels that sample its solid
// part and the picture pixel around it; the software renderer blends it whole.
TEST_F(Pictures, AGpuRendererBlendsOnlyWhatIsNotClear) {
    struct Case {
        const char* name;
        SDL_Rect solid;
        PixelRect bounds;
        double gpuArea;  // frame pixels
    };
    const Case cases[] = {
        {"solid.png", {0, 0, 100, 50}, {0, 0, 100, 50}, 200 * 100},
        {"middle.png", {20, 10, 20, 20}, {20, 10, 20, 20}, 44 * 44},
        {"corner.png", {99, 49, 1, 1}, {99, 49, 1, 1}, 4 * 4},
        {"dot.png", {0, 0, 1, 1}, {0, 0, 1, 1}, 4 * 4},
        {"clear.png", {0, 0, 0, 0}, {0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        writeSolidIn(dir + "/" + c.name, 100, 50, c.solid);
        auto tex = TextureCache::instance().addImage(c.name);
        PixelRect b = tex->opaqueBounds();
        EXPECT_EQ(std::vector<int>({b.x, b.y, b.w, b.h}),
                  std::vector<int>({c.bounds.x, c.bounds.y, c.bounds.w, c.bounds.h}))
            << c.name;
        const Affine at;
        RenderContext gpu(nullptr, 200, 100, {100, 50});
        gpu.drawTexture(*tex, {0, 0, 100, 50}, at, {0, 0, 100, 50}, {255, 255, 255}, 1.f);
        EXPECT_EQ(gpu.stats().area, c.gpuArea) << c.name;
        EXPECT_EQ(gpu.stats().pictures, c.gpuArea > 0 ? 1 : 0) << c.name;
        OffscreenFrame frame(200, 100);
        RenderContext software(frame.renderer(), 200, 100, {100, 50});
        software.drawTexture(*tex, {0, 0, 100, 50}, at, {0, 0, 100, 50}, {255, 255, 255}, 1.f);
        EXPECT_EQ(software.stats().area, 200.0 * 100) << c.name;
    }
    // Clearing blends nothing; a fade blends the whole frame.
    RenderContext ctx(nullptr, 200, 100, {100, 50});
    ctx.clear();
    EXPECT_EQ(ctx.stats().area, 0);
    ctx.fillBlack(0.5f);
    EXPECT_EQ(ctx.stats().area, 200.0 * 100);
}

class DoubleSize : public Pictures {
protected:
    void TearDown() override {
        TextureCache::instance().setPixelScale(1);
        Pictures::TearDown();
    }
};

TEST_F(DoubleSize, ADenseScreenTakesTheDoubleSizePictureAtItsDesignSize) {
    std::filesystem::create_directories(dir + "/2x");
    writePng("a.png", 20, 10), writePng("2x/a.png", 40, 20);
    writePng("b.png", 20, 10), writePng("2x/b.png", 30, 20);  // not twice the size: ignored
    writePng("c.png", 20, 10);
    TextureCache::instance().setPixelScale(2);
    struct Case {
        const char* name;
        int scale;
    } cases[] = {{"a.png", 2}, {"b.png", 1}, {"c.png", 1}};
    for (const Case& c : cases) {
        auto t = TextureCache::instance().addImage(c.name);
        EXPECT_EQ(t->width(), 20) << c.name;
        EXPECT_EQ(t->height(), 10) << c.name;
        EXPECT_EQ(t->pixelScale(), c.scale) << c.name;
        EXPECT_EQ(t->surface()->w, 20 * c.scale) << c.name;
        EXPECT_FALSE(t->isPlaceholder()) << c.name;
    }
    // Drawn on a screen of twice the design size, the double-size picture is copied one to one:
    // the frame's columns step through the picture's own (red counts the picture's column).
    auto scene = Scene::create();
    scene->addChild(Sprite::create("a.png"))->setPosition(320, 548);
    director().runWithScene(std::move(scene));
    OffscreenFrame frame(1280, 2192);
    RenderContext ctx(frame.renderer(), 1280, 2192, {640, 1096});
    director().render(ctx);
    std::vector<uint8_t> px(size_t(1280) * 2192 * 4);
    ASSERT_EQ(SDL_RenderReadPixels(frame.renderer(), nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), 1280 * 4), 0);
    const int left = 640 - 20, top = 1096 - 10;
    for (int x : {1, 3, 5, 37}) {
        const uint8_t* p = &px[(size_t(top + 3) * 1280 + left + x) * 4];
        EXPECT_EQ(p[0], x) << "column " << x;
        EXPECT_EQ(p[1], 3) << "column " << x;
    }
}

TEST_F(DoubleSize, AViewMadeLargerTakesTheDoubleSetFromTheNextPictureOn) {
    std::filesystem::create_directories(dir + "/2x");
    for (auto n : {"a.png", "b.png", "c.png"}) writePng(n, 20, 10), writePng(std::string("2x/") + n, 40, 20);
    EXPECT_EQ(TextureCache::instance().addImage("a.png")->pixelScale(), 1);
    director().setFrameSize(1440, 2560);  // the window maximised, or a page on a dense phone
    EXPECT_EQ(TextureCache::instance().addImage("b.png")->pixelScale(), 2);
    EXPECT_EQ(TextureCache::instance().addImage("a.png")->pixelScale(), 1) << "a picture already named stays";
    director().setFrameSize(360, 616);
    EXPECT_EQ(TextureCache::instance().addImage("c.png")->pixelScale(), 1);
}

// A dense page's packs hold some pictures at double size only: those are drawn at their design
// size on any screen (a page that shrinks keeps drawing them), and only a missing normal picture
// lets the double one stand in.
TEST_F(DoubleSize, APictureOnlyInTheDoubleSetStandsInAtItsDesignSizeOnAnyScreen) {
    std::filesystem::create_directories(dir + "/2x");
    writePng("2x/a.png", 40, 20);
    writePng("2x/b.png", 40, 20);
    writePng("2x/odd.png", 41, 20);  // no design size it is twice of
    writePng("c.png", 20, 10), writePng("2x/c.png", 40, 20);
    for (int scale : {2, 1}) {
        TextureCache::instance().setPixelScale(scale);
        auto t = TextureCache::instance().addImage(scale == 2 ? "a.png" : "b.png");
        EXPECT_FALSE(t->isPlaceholder()) << scale;
        EXPECT_EQ(t->width(), 20) << scale;
        EXPECT_EQ(t->height(), 10) << scale;
        EXPECT_EQ(t->pixelScale(), 2) << scale;
        EXPECT_EQ(t->surface()->w, 40) << scale;
    }
    EXPECT_EQ(TextureCache::instance().addImage("c.png")->pixelScale(), 1) << "the normal picture, on a small screen";
    EXPECT_TRUE(TextureCache::instance().addImage("odd.png")->isPlaceholder());
    EXPECT_TRUE(TextureCache::instance().addImage("none.png")->isPlaceholder());
}

TEST(PixelScale, DoubleOnceTheScreenShowsMoreThanOneAndAHalfPixelsAPointBothWays) {
    struct Case {
        float w, h;
        int scale;
    } cases[] = {{360, 616, 1},   {640, 1096, 1},  {960, 1644, 1},  {961, 1645, 2},
                 {1080, 1920, 2}, {1440, 2560, 2}, {1440, 1096, 1}, {2000, 1000, 1}};
    for (const Case& c : cases) EXPECT_EQ(pixelScaleFor({c.w, c.h}, {640, 1096}), c.scale) << c.w << "x" << c.h;
}

}  // namespace

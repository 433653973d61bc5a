// A whole game's pictures: drawn the same pixel for pixel whether they are decoded when named or
// later, and held only while a live scene holds them.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "engine/assets/texture.h"
#include "engine/render/frame_painter.h"
#include "engine/render/renderer.h"
#include "engine/scene/particles.h"
#include "engine/scene/render_texture.h"
#include "harness/in_process_game.h"
#include "harness/screens.h"
#include "stages/play10.h"
#include "stages/stage_layout.h"
#include "support/temp_folder.h"

namespace {

class WholeGamePictures : public ::testing::Test {
protected:
    void TearDown() override {
        in_process::shutDown();
        eng::TextureCache::instance().setPlain(false);
    }
    // The saved square-pizza game, launch to the menu, calling each(frame) after every frame.
    template <class Each>
    static void playWholeGame(Each&& each) {
        eng::ParticleSystem::seedRandom(0);  // as in a fresh process
        in_process::launch(7);
        in_process::playFrames(in_process::wholeGameOps(), each);
    }
};

void collect(const eng::Node& n, std::set<std::string>& names) {
    std::vector<std::shared_ptr<eng::Texture>> t;
    n.textures(t);
    for (auto& p : t) names.insert(p->name());
    for (auto& c : n.children()) collect(*c, names);
}

// Pictures that a scene names and drops again may stay until the next change; at every change
// (a fade starting or ending, a cut) the cache holds only what the live scenes hold.
TEST_F(WholeGamePictures, AtEverySceneChangeOnlyWhatTheLiveScenesHoldIsKept) {
    auto& d = eng::Director::instance();
    std::pair<eng::Scene*, eng::Scene*> scenes{};
    int changes = 0;
    playWholeGame([&](long frame) {
        std::pair<eng::Scene*, eng::Scene*> now{d.runningScene(), d.outgoingScene()};
        if (now == scenes) return;
        scenes = now;
        ++changes;
        std::set<std::string> held;
        if (now.first) collect(*now.first, held);
        if (now.second) collect(*now.second, held);
        for (auto& name : eng::TextureCache::instance().names())
            EXPECT_TRUE(held.count(name)) << name << " cached at frame " << frame << " after the change to "
                                          << (now.first ? now.first->className() : "none");
    });
    EXPECT_GT(changes, 20);
}

// Every frame drawn with pictures decoded when first drawn, or ahead during a fade, is the same
// pixel for pixel as with every picture decoded in full when named.
TEST_F(WholeGamePictures, EveryStageDrawsAsWithPlainPictures) {
    struct Frame {
        long number;
        std::string scene;
        uint64_t hash;
    };
    auto record = [&](bool plain, std::vector<Frame>& out) {
        eng::TextureCache::instance().setPlain(plain);
        eng::OffscreenFrame screen(640, 1096);
        ASSERT_TRUE(screen.ok());
        auto draw = [&](long number) {
            eng::Director& d = eng::Director::instance();
            eng::RenderContext ctx(screen.renderer(), 640, 1096, d.designSize());
            d.render(ctx);
            SDL_Surface* s = screen.surface();
            uint64_t h = 1469598103934665603ull;
            for (int y = 0; y < s->h; ++y) {
                auto* row = reinterpret_cast<const uint64_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
                for (int i = 0; i < s->w / 2; ++i) h = (h ^ row[i]) * 1099511628211ull;
            }
            out.push_back({number, d.runningScene() ? d.runningScene()->className() : "", h});
        };
        // Every third of a second, fades included.
        playWholeGame([&](long frame) {
            if (frame % 20 == 0) draw(frame);
        });
        in_process::shutDown();
    };
    std::vector<Frame> plain, lazy;
    record(true, plain);
    record(false, lazy);
    ASSERT_EQ(plain.size(), lazy.size());
    ASSERT_GT(plain.size(), 250u);
    std::set<std::string> scenes;
    for (size_t i = 0; i < plain.size(); ++i) {
        scenes.insert(plain[i].scene);
        ASSERT_EQ(plain[i].hash, lazy[i].hash) << "frame " << plain[i].number << " in " << plain[i].scene;
    }
    for (const char* stage : {"Home", "Selection1", "Play1", "Play2", "Play3", "Play4", "Play5", "Play6", "Play7",
                              "Play8", "Play9", "Play10"})
        EXPECT_TRUE(scenes.count(stage)) << stage << " was never drawn";
}

std::string rectText(const SDL_Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) + "x" +
           std::to_string(r.h) + ")";
}

// A painted frame's draws, one a line, and the rectangles it drew again (the rest of the frame
// was kept from the frame before). A draw whose bounds hold `at` is marked.
std::string drawListText(const eng::FramePainter& painter, SDL_Point at) {
    std::ostringstream out;
    const char* kinds[] = {"clear", "picture", "geometry", "fill"};
    int i = 0;
    for (const eng::DrawOp& op : painter.lastDraws()) {
        bool holds = SDL_PointInRect(&at, &op.bounds);
        out << (holds ? "  * #" : "    #") << i++ << " " << kinds[int(op.kind)];
        if (op.texture)
            out << " \"" << op.texture->name() << "\" serial " << op.textureSerial << " v" << op.textureVersion;
        if (op.kind == eng::DrawOp::Kind::Picture)
            out << " src " << rectText(op.src) << " dst (" << op.dst.x << ", " << op.dst.y << ", " << op.dst.w << "x"
                << op.dst.h << ")";
        if (op.kind == eng::DrawOp::Kind::Geometry) {
            out << " " << op.vertices.size() << " vertices" << (op.quad ? " (a quad)" : "");
            // A rotated picture's corners, where it lands and what it samples.
            if (op.vertices.size() <= 6)
                for (const SDL_Vertex& v : op.vertices)
                    out << " [" << v.position.x << ", " << v.position.y << " <- " << v.tex_coord.x << ", "
                        << v.tex_coord.y << "]";
        }
        out << " bounds " << rectText(op.bounds);
        if (op.trim.w > 0) out << " trim " << rectText(op.trim);
        out << " rgba " << int(op.color.r) << "," << int(op.color.g) << "," << int(op.color.b) << "," << int(op.color.a)
            << (op.additive ? " additive" : "") << (op.flip ? " flipped" : "") << "\n";
    }
    out << "    drawn again:";
    for (const SDL_Rect& r : painter.lastRedrawn()) out << " " << rectText(r);
    out << (painter.lastRedrawn().empty() ? " nothing (the whole frame kept)\n" : "; the rest kept\n");
    return out.str();
}

// What a painted frame that differs from the frame drawn whole holds, for the test's output: the
// differing pixels' count and box, and the two frames and their difference (red where they
// differ, over the whole frame dimmed) as pictures in a folder of their own.
std::string explainDifference(SDL_Surface* whole, SDL_Surface* painted, SDL_Point& first) {
    long count = 0;
    SDL_Rect box{0, 0, 0, 0};
    int x0 = whole->w, y0 = whole->h, x1 = -1, y1 = -1;
    eng::SurfacePtr diff(SDL_CreateRGBSurfaceWithFormat(0, whole->w, whole->h, 32, SDL_PIXELFORMAT_RGB888));
    for (int y = 0; y < whole->h; ++y) {
        auto* a = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(whole->pixels) + y * whole->pitch);
        auto* b = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(painted->pixels) + y * painted->pitch);
        auto* d = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(diff->pixels) + y * diff->pitch);
        for (int x = 0; x < whole->w; ++x) {
            d[x] = (a[x] >> 2) & 0x3f3f3f;
            if (a[x] == b[x]) continue;
            d[x] = 0xff0000;
            if (!count++) first = {x, y};
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    }
    if (count) box = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    std::string folder = testing_support::makeTempFolder("pizza-painted-frame");
    IMG_SavePNG(whole, (folder + "/whole.png").c_str());
    IMG_SavePNG(painted, (folder + "/painted.png").c_str());
    IMG_SavePNG(diff.get(), (folder + "/difference.png").c_str());
    return std::to_string(count) + " pixels differ, within " + rectText(box) + "; the frames are in " + folder +
           " (whole.png, painted.png, difference.png)";
}

// The window's frames are redrawn only where they changed since the last; with every frame of
// a whole game so drawn, each is still the frame drawn whole, at the player's window size (where
// every picture is stretched) and at the design size (where most are drawn one to one).
TEST_F(WholeGamePictures, EveryFrameRedrawnWhereItChangedIsTheWholeFrame) {
    struct Screen {
        int w, h, every;  // compared every `every` frames
    };
    for (Screen size : {Screen{360, 616, 4}, Screen{640, 1096, 9}}) {
        SoftwareScreen painted(size.w, size.h), whole(size.w, size.h);
        ASSERT_TRUE(painted.ok() && whole.ok());
        eng::FramePainter painter;
        long long redrawn = 0, compared = 0, frames = 0;
        std::string firstBad;
        eng::Director& d = eng::Director::instance();
        auto drawInto = [&d](eng::RenderContext& ctx) { d.render(ctx); };
        // As the window paints: the scene behind a fade built ahead.
        auto coming = [&d](eng::RenderContext& ctx) { return d.renderComing(ctx); };
        // The frame before's draw list, for a frame that comes out wrong: what was kept came from it.
        std::string before, beforeAt;
        playWholeGame([&](long frame) {
            ++frames;
            painter.paint(painted.renderer.get(), painted.surface.get(), d.designSize(), drawInto, coming);
            redrawn += painter.lastRedrawnPixels();
            if (!firstBad.empty()) return;
            // Listed while the frame's pictures are alive (a scene change may release them), for
            // the next frame.
            std::string listed = drawListText(painter, {-1, -1});
            auto keep = [&] { before = std::move(listed), beforeAt = std::to_string(frame); };
            if (frame % size.every) return keep();
            eng::RenderContext ctx(whole.renderer.get(), size.w, size.h, d.designSize());
            d.render(ctx);
            SDL_RenderFlush(whole.renderer.get());
            ++compared;
            std::string diff = firstDifference(whole.surface.get(), painted.surface.get());
            if (diff.empty()) return keep();
            SDL_Point at{-1, -1};
            std::string explained = explainDifference(whole.surface.get(), painted.surface.get(), at);
            firstBad = "frame " + std::to_string(frame) + " in " +
                       (d.runningScene() ? d.runningScene()->className() : "") + ": " + diff + "\n" + explained +
                       "\nframe " + beforeAt + ", the frame before, as painted:\n" + before + "frame " +
                       std::to_string(frame) + " as painted (* its draws that cover the first differing pixel):\n" +
                       drawListText(painter, at);
        });
        in_process::shutDown();
        EXPECT_TRUE(firstBad.empty()) << size.w << " x " << size.h << ": " << firstBad;
        EXPECT_GT(compared, 500);
        // Not a speed check: that it redrew in part at all, so the comparison covered that.
        EXPECT_LT(redrawn, frames * size.w * size.h / 2) << size.w << " x " << size.h;
    }
}

// A GPU renderer keeps the frame in a render target, blends again only where the draws changed
// (the scene behind a fade built ahead), and draws only the part of each picture that is not
// clear: every frame of a whole game so drawn is the frame drawn whole with whole pictures, pixel
// for pixel, stretched and with the shape kept. OpenGL needs a display: the build runs this once
// more under a virtual one of its own (Window.GpuFramesAsDrawnWhole, with PIZZA_TEST_DISPLAY set).
TEST_F(WholeGamePictures, OnTheGpuEveryFrameKeptAndTrimmedIsTheWholeFrame) {
    if (!std::getenv("PIZZA_TEST_DISPLAY")) GTEST_SKIP() << "needs the virtual display of Window.GpuFramesAsDrawnWhole";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    struct Screen {
        int w, h, every;
        eng::Fit fit;
    };
    // The player's window, a phone's screen, and a window of another shape with the shape kept
    // (margins filled by the scene continued).
    for (Screen size : {Screen{360, 616, 3, eng::Fit::Exact}, Screen{1080, 1920, 29, eng::Fit::Exact},
                        Screen{480, 600, 7, eng::Fit::Keep}}) {
        SDL_Window* window = SDL_CreateWindow("frames", 0, 0, size.w, size.h, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (!r) {
            SDL_DestroyWindow(window);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            GTEST_SKIP() << "no accelerated renderer here: " << SDL_GetError();
        }
        auto target = [&] {
            return SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, size.w, size.h);
        };
        SDL_Texture *painted = target(), *whole = target();
        ASSERT_TRUE(painted && whole) << SDL_GetError();
        std::vector<uint32_t> a(size_t(size.w) * size.h), b(a.size());
        auto read = [&](SDL_Texture* t, std::vector<uint32_t>& out) {
            SDL_SetRenderTarget(r, t);
            SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), size.w * 4);
        };
        eng::FramePainter painter;
        eng::Director& d = eng::Director::instance();
        long compared = 0, presented = 0;
        bool margins = false;
        double blended = 0;
        std::string firstBad;
        playWholeGame([&](long frame) {
            if (frame == 1) d.setFit(size.fit);
            SDL_SetRenderTarget(r, painted);
            presented += painter.paint(
                r, nullptr, d.designSize(), [&d](eng::RenderContext& ctx) { d.render(ctx); },
                [&d](eng::RenderContext& ctx) { return d.renderComing(ctx); });
            blended += painter.lastStats().area;
            if (frame % size.every || !firstBad.empty()) return;
            SDL_SetRenderTarget(r, whole);
            eng::RenderContext ctx(r, size.w, size.h, d.designSize());
            ctx.setTrimsPictures(false);
            d.render(ctx);
            margins = margins || ctx.view().left >= 1;
            read(painted, a);
            read(whole, b);
            ++compared;
            long differ = 0;
            size_t first = 0;
            for (size_t i = 0; i < a.size(); ++i)
                if (a[i] != b[i] && !differ++) first = i;
            if (differ)
                firstBad = "frame " + std::to_string(frame) + " in " +
                           (d.runningScene() ? d.runningScene()->className() : "") + ": " + std::to_string(differ) +
                           " pixels differ, the first at (" + std::to_string(first % size_t(size.w)) + ", " +
                           std::to_string(first / size_t(size.w)) + ")";
        });
        in_process::shutDown();
        d.setFit(eng::Fit::Exact);
        eng::TextureCache::instance().releaseGpuTextures();
        SDL_DestroyTexture(painted);
        SDL_DestroyTexture(whole);
        SDL_DestroyRenderer(r);
        SDL_DestroyWindow(window);
        EXPECT_TRUE(firstBad.empty()) << size.w << " x " << size.h << ": " << firstBad;
        EXPECT_GT(compared, 150);
        EXPECT_EQ(margins, size.fit == eng::Fit::Keep) << size.w << " x " << size.h;
        // Not a speed check: that frames were kept and drawn in part at all, so the comparison covered that.
        EXPECT_LT(presented, 5000);
        EXPECT_LT(blended, 5000.0 * size.w * size.h) << size.w << " x " << size.h;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The serving stage's pizza as the eating surface first held it, and after two bites: sums of
// its pixels taken from the composition the stage was first built with.
TEST_F(WholeGamePictures, TheServingStageEatsThePizzaAsFirstComposed) {
    struct Case {
        int pizza;
        uint64_t served, bitten;
    } cases[] = {{0, 0x59f923b424cc0580ull, 0x967a33a97edb92d4ull}, {1, 0xac78cacef6827c8full, 0xad237af07d43f904ull}};
    auto sum = [](std::span<const uint8_t> px) {
        uint64_t h = 1469598103934665603ull;
        for (uint8_t b : px) h = (h ^ b) * 1099511628211ull;
        return h;
    };
    auto& d = eng::Director::instance();
    for (const Case& c : cases) {
        in_process::launch(7);
        eng::UserDefault::instance().setIntegerForKey("Pizza", c.pizza);
        d.replaceSceneNow(Play10::createScene());
        auto* stage = dynamic_cast<Play10*>(d.runningScene()->children().front().get());
        ASSERT_NE(stage, nullptr);
        EXPECT_EQ(sum(stage->eatingSurface->pixels()), c.served) << "pizza " << c.pizza;
        for (eng::Vec2 bite : {layout::play10::pizza, layout::play10::pizza + eng::Vec2{-90.5f, 60.25f}}) {
            d.handleTouch(eng::TouchPhase::Began, 0, d.convertToView(bite));
            d.handleTouch(eng::TouchPhase::Ended, 0, d.convertToView(bite));
            in_process::frames(1);
        }
        EXPECT_EQ(sum(stage->eatingSurface->pixels()), c.bitten) << "pizza " << c.pizza;
        in_process::shutDown();
    }
}

}  // namespace

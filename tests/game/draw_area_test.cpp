// What a whole game's frames ask of a phone's GPU: the area they blend, counted by the renderer
// itself as a GPU renderer draws (each picture's part that is not clear), at most two screens a
// frame in every scene, fades included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

#include "engine/assets/texture.h"
#include "engine/platform/frame_pacer.h"
#include "engine/render/frame_painter.h"
#include "engine/render/renderer.h"
#include "engine/scene/particles.h"
#include "harness/in_process_game.h"
#include "harness/screens.h"
#include "support/headless.h"

namespace {

struct SceneArea {
    double most = 0, sum = 0;
    long frames = 0, worstFrame = 0;
    long pictures = 0;
};

// Every frame of the saved game counted at a screen size; the busiest frame of each scene.
std::map<std::string, SceneArea> countWholeGame(int w, int h) {
    std::map<std::string, SceneArea> out;
    // Pictures decoded when named: on the decoding threads they would be ready after a time that
    // depends on the machine, not on the frames played.
    eng::TextureCache::instance().setPlain(true);
    eng::ParticleSystem::seedRandom(0);
    in_process::launch(7);
    eng::Director& d = eng::Director::instance();
    eng::FramePainter painter;
    in_process::playFrames(in_process::wholeGameOps(), [&](long frame) {
        painter.count(
            w, h, d.designSize(), [&d](eng::RenderContext& ctx) { d.render(ctx); },
            [&d](eng::RenderContext& ctx) { return d.renderComing(ctx); });
        double screens = painter.lastStats().area / (double(w) * h);
        SceneArea& a = out[d.runningScene() ? d.runningScene()->className() : ""];
        if (screens > a.most) a.most = screens, a.worstFrame = frame, a.pictures = painter.lastStats().pictures;
        a.sum += screens, ++a.frames;
    });
    in_process::shutDown();
    eng::TextureCache::instance().setPlain(false);
    return out;
}

// The counts are those of a GPU renderer (FramePainter::count), at the player's window size and
// a phone's; the busiest frame of each scene is printed.
TEST(DrawArea, EveryFrameOfAWholeGameBlendsAtMostTwoScreens) {
    for (auto [w, h] : {std::pair{360, 616}, std::pair{1080, 1920}}) {
        auto scenes = countWholeGame(w, h);
        EXPECT_GE(scenes.size(), 12u);
        for (auto& [scene, a] : scenes) {
            std::printf("%-10s %4d x %4d: busiest %.2f screens (frame %ld, %ld pictures), mean %.2f\n", scene.c_str(),
                        w, h, a.most, a.worstFrame, a.pictures, a.sum / double(a.frames));
            EXPECT_LE(a.most, eng::FramePainter::kScreensPerFrame)
                << scene << " at " << w << " x " << h << ", frame " << a.worstFrame;
            EXPECT_GT(a.sum, 0) << scene;
        }
    }
}

// Frames that run late (a slow machine, a window held up) carry more game time each, so a fade
// has fewer frames to build the coming scene in, and an animation of several frames takes one or
// two. Every frame of the saved game, late from about its 4500th on (shortly before the fade to
// Play8, which begins while Play7's last pictures are still coming in one after another), counted
// at a phone's size: at most two screens, a fade's first frame too (it draws the black over the
// old scene, and what changed lately goes back into the kept frame with it). Played by the
// script's frames, each late frame carrying the script's time further, and as the window plays it:
// the script in game time, so that late frames shorten what follows, at the window's size; there
// from three frames in a row, as where the late frames begin decides which of the pictures'
// frames are played. The software renderer's painter, which keeps the scene in a surface, darkens
// a copy of it under a fade and builds the coming scene in another, is held to the same, drawing
// into a surface as the window's: late and on time, at a phone's size and the player's.
TEST(DrawArea, WhenFramesRunLateAFadeStillBlendsAtMostTwoScreens) {
    struct Case {
        const char* how;
        bool software;
        int w, h;
        bool inGameTime;
        double lateStep;
        long lateFrom;
    };
    constexpr long kOnTime = 1L << 40;
    const Case cases[] = {
        {"the script's frames, each late one 77 ms", false, 1080, 1920, false, 0.0767, 4500},
        {"in game time, each late frame 69 ms (held back 60 ms)", false, 1080, 1920, true, 0.069, 4500},
        {"in game time, each late frame 69 ms, from a frame later", false, 1080, 1920, true, 0.069, 4501},
        {"in game time, each late frame 69 ms, from two frames later", false, 1080, 1920, true, 0.069, 4502},
        {"in game time, each late frame as long as the window lets one be", false, 1080, 1920, true, 0.1, 4500},
        {"software, in game time, each late frame 69 ms", true, 1080, 1920, true, 0.069, 4500},
        {"software, in game time, each late frame 69 ms, from a frame later", true, 1080, 1920, true, 0.069, 4501},
        {"software, in game time, each late frame 69 ms, from two frames later", true, 1080, 1920, true, 0.069, 4502},
        {"software, in game time, each late frame as long as the window lets one be", true, 1080, 1920, true, 0.1,
         4500},
        {"software, on time", true, 1080, 1920, true, 1.0 / 60, kOnTime},
        {"software at the player's size, each late frame 69 ms", true, 360, 616, true, 0.069, 4500},
        {"software at the player's size, each late frame as long as the window lets one be", true, 360, 616, true, 0.1,
         4500},
        {"software at the player's size, on time", true, 360, 616, true, 1.0 / 60, kOnTime},
    };
    static const eng::RunOptions options;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const int w = c.w, h = c.h;
        eng::TextureCache::instance().setPlain(true);
        eng::ParticleSystem::seedRandom(0);
        in_process::launch(7);
        eng::Director& d = eng::Director::instance();
        if (c.inGameTime) d.setFrameSize(float(w), float(h));
        // The window's surface, as the software renderer draws into it.
        std::optional<SoftwareScreen> screen;
        if (c.software) {
            screen.emplace(w, h);
            ASSERT_TRUE(screen->ok());
        }
        eng::FramePainter painter;
        long frame = 0, fades = 0, lateFades = 0, lateFadeFrames = 0;
        double most = 0, mostOutside = 0;
        bool wasFading = false;
        auto play = [&](double dt) {
            eng::Trace::instance().advanceClock(dt);
            d.tick(dt);
            auto draw = [&d](eng::RenderContext& ctx) { d.render(ctx); };
            auto coming = [&d](eng::RenderContext& ctx) { return d.renderComing(ctx); };
            if (screen)
                painter.paint(screen->renderer.get(), screen->surface.get(), d.designSize(), draw, coming);
            else
                painter.count(w, h, d.designSize(), draw, coming);
            const double screens = painter.lastStats().area / (double(w) * h);
            const bool fading = d.isTransitioning();
            EXPECT_LE(screens, eng::FramePainter::kScreensPerFrame)
                << "frame " << frame << (fading ? wasFading ? ", in a fade" : ", the first of a fade" : "");
            (fading ? most : mostOutside) = std::max(fading ? most : mostOutside, screens);
            if (fading && !wasFading) ++fades, lateFades += frame >= c.lateFrom;
            lateFadeFrames += fading && frame >= c.lateFrom;
            wasFading = fading;
        };
        auto step = [&] { return ++frame >= c.lateFrom ? c.lateStep : 1.0 / 60; };
        if (c.inGameTime) {
            std::vector<eng::PlayOp> ops = in_process::wholeGameOps();
            ops.push_back({eng::PlayOp::Quit, 0, 0, 0, 0, 0, false, 0, {}});
            eng::ScriptClock script(std::move(ops));
            for (bool quit = false; !quit && !d.hasEnded();) {
                while (const eng::PlayOp* op = script.nextDue()) {
                    if ((quit = op->kind == eng::PlayOp::Quit)) break;
                    eng::applyOp(*op, options, nullptr);
                }
                if (quit) break;
                const double dt = step();
                play(dt);
                script.played(dt);
            }
        } else {
            for (const eng::PlayOp& op : in_process::wholeGameOps()) {
                if (op.kind != eng::PlayOp::Frames) {
                    eng::applyOp(op, options, nullptr);
                    continue;
                }
                for (long i = 0; i < op.frames; ++i) play(step());
            }
        }
        in_process::shutDown();
        // The pictures' copies the screen's renderer made go before it.
        eng::TextureCache::instance().releaseGpuTextures();
        screen.reset();
        eng::TextureCache::instance().setPlain(false);
        std::printf("%s, %d x %d: %ld frames, %ld fades (%ld late), the most %.2f screens in a fade, %.2f outside\n",
                    c.how, w, h, frame, fades, lateFades, most, mostOutside);
        EXPECT_GE(fades, 12);
        if (c.lateFrom == kOnTime) continue;
        EXPECT_GE(lateFades, 4) << "the late frames take in several fades";
        EXPECT_GT(lateFadeFrames, 20);
    }
}

// The saved whole game, played headless with and without `draw` lines: one after every frame,
// each within the budget, and every other line of the trace the same, so the saved trace holds.
TEST(DrawArea, TracedDrawsChangeNothingElseInTheTrace) {
    std::string script = in_process::readSource("tests/data/whole_game_script.txt");
    // A phone's size (its double-size pictures, too) in both.
    auto plain = playScript(script, {"--seed", "7", "--size", "1080x1920"});
    auto traced = playScript(script, {"--seed", "7", "--size", "1080x1920", "--trace-draws"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(traced.status, 0) << traced.err;
    std::vector<nlohmann::json> others;
    long frames = 0;
    for (auto& e : traced.events) {
        if (e["ev"] != "draw") {
            others.push_back(e);
            continue;
        }
        ++frames;
        EXPECT_LE(e["area"].get<double>(), eng::FramePainter::kScreensPerFrame) << e.dump();
        EXPECT_GE(e["copied"].get<double>(), 0) << e.dump();
    }
    EXPECT_GT(frames, 5000);
    ASSERT_EQ(others.size(), plain.events.size());
    for (size_t i = 0; i < others.size(); ++i) ASSERT_EQ(others[i], plain.events[i]) << "event " << i;
}

}  // namespace

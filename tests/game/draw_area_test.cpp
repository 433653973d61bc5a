// What a whole game's frames ask of a phone's GPU: the area they blend, counted by the renderer
// itself as a GPU renderer draws (each picture's part that is not clear), at most two screens a
// frame in every scene, fades included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "engine/assets/texture.h"
#include "engine/render/frame_painter.h"
#include "engine/render/renderer.h"
#include "engine/scene/particles.h"
#include "harness/in_process_game.h"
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
// has fewer frames to build the coming scene in. Every frame of the saved game, each 77 ms of game
// time from its 4500th on, counted at a phone's size: at most two screens, but for a fade's first
// frame, which also draws into the kept frame what the frame before drew over its copy (no more
// than that frame blended and the black).
TEST(DrawArea, WhenFramesRunLateAFadeStillBlendsAtMostTwoScreens) {
    const int w = 1080, h = 1920;
    eng::TextureCache::instance().setPlain(true);
    eng::ParticleSystem::seedRandom(0);
    in_process::launch(7);
    eng::Director& d = eng::Director::instance();
    eng::FramePainter painter;
    static const eng::RunOptions options;
    long frame = 0, fadeFrames = 0;
    double before = 0;
    bool wasFading = false;
    for (const eng::PlayOp& op : in_process::wholeGameOps()) {
        if (op.kind != eng::PlayOp::Frames) {
            eng::applyOp(op, options, nullptr);
            continue;
        }
        for (long i = 0; i < op.frames; ++i) {
            const double dt = ++frame >= 4500 ? 0.0767 : 1.0 / 60;
            eng::Trace::instance().advanceClock(dt);
            d.tick(dt);
            painter.count(
                w, h, d.designSize(), [&d](eng::RenderContext& ctx) { d.render(ctx); },
                [&d](eng::RenderContext& ctx) { return d.renderComing(ctx); });
            const double screens = painter.lastStats().area / (double(w) * h);
            const bool fading = d.isTransitioning();
            if (fading && !wasFading)
                EXPECT_LE(screens, std::max(eng::FramePainter::kScreensPerFrame, before + 1.0 + 1e-9))
                    << "the first frame of a fade, frame " << frame;
            else
                EXPECT_LE(screens, eng::FramePainter::kScreensPerFrame)
                    << "frame " << frame << (fading ? ", in a fade" : "");
            fadeFrames += fading && frame >= 4500;
            wasFading = fading, before = screens;
        }
    }
    in_process::shutDown();
    eng::TextureCache::instance().setPlain(false);
    EXPECT_GT(fadeFrames, 20) << "the late frames take in several fades";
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

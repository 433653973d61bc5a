// The busiest frame of each scene of a whole game (the most picture area on screen), drawn by the
// engine with SDL's software renderer at 640 x 1096, against the floor: the same pictures drawn
// with the plainest SDL calls (one SDL_RenderCopyExF of the whole picture per sprite) in the same
// run. The game is played in process up to that frame before each benchmark. The same frame is
// also drawn in the player's 360 x 616 window as the window draws it, against the same floor.
//   build/bench/stage_bench [--benchmark_filter=Play8] [--benchmark_repetitions=5]
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/render/frame_painter.h"
#include "engine/render/renderer.h"
#include "engine/scene/director.h"
#include "engine/scene/particles.h"
#include "engine/scene/sprite.h"
#include "harness/in_process_game.h"
#include "harness/screens.h"

namespace {

const std::vector<eng::PlayOp>& gameOps() {
    static const auto ops = in_process::scriptOps(in_process::readSource("bench/full_game.txt"));
    return ops;
}

void launch() {
    eng::ParticleSystem::seedRandom(0);  // as in a fresh process
    in_process::launch(7);
}

struct Busiest {
    long frame = 0;
    double screens = 0;  // picture area drawn, in screens of 640 x 1096
};

void walk(const eng::Node& n, const eng::Affine& parent, float parentOpacity,
          const std::function<void(const eng::Node&, const eng::Affine&, float)>& each) {
    if (!n.isVisible()) return;
    eng::Affine world = parent * n.nodeToParentTransform();
    float alpha = parentOpacity * (n.opacity() / 255.f);
    n.inDrawOrder([&](const eng::Node* child) { walk(*child, world, alpha, each); }, [&] { each(n, world, alpha); });
}

double pictureArea(const eng::Scene& scene) {
    double area = 0;
    walk(scene, {}, 1.f, [&](const eng::Node& n, const eng::Affine& world, float alpha) {
        if (alpha <= 0 || !dynamic_cast<const eng::Sprite*>(&n)) return;
        eng::Size s = n.contentSize();
        area += std::fabs((world.a * world.d - world.b * world.c) * s.width * s.height);
    });
    return area / (640.0 * 1096.0);
}

std::map<std::string, Busiest> findBusiestFrames() {
    std::map<std::string, Busiest> out;
    eng::Director& d = eng::Director::instance();
    launch();
    in_process::playFrames(gameOps(), [&](long frame) {
        eng::Scene* s = d.runningScene();
        if (!s || d.isTransitioning()) return;
        double a = pictureArea(*s);
        Busiest& b = out[s->className()];
        if (a > b.screens) b = {frame, a};
    });
    in_process::shutDown();
    return out;
}

// One plain SDL call per sprite; nodes of other kinds (particles, the eating surface) draw
// themselves, as each is a single SDL call already.
struct FloorCommand {
    SDL_Texture* texture = nullptr;
    SDL_FRect dst{};
    double angle = 0;
    SDL_Color colour{};
    const eng::Node* other = nullptr;
    eng::Affine world;
    float alpha = 1;
};

std::vector<FloorCommand> floorCommands(eng::Scene& scene, eng::RenderContext& ctx) {
    std::vector<FloorCommand> out;
    walk(scene, {}, 1.f, [&](const eng::Node& n, const eng::Affine& world, float alpha) {
        if (alpha <= 0) return;
        auto* sprite = dynamic_cast<const eng::Sprite*>(&n);
        if (!sprite) {
            out.push_back({nullptr, {}, 0, {}, &n, world, alpha});
            return;
        }
        if (!sprite->texture()) return;
        eng::Size s = n.contentSize();
        eng::Vec2 p0 = ctx.toPixels(world.apply({0, 0})), p1 = ctx.toPixels(world.apply({s.width, 0}));
        eng::Vec2 p3 = ctx.toPixels(world.apply({0, s.height}));
        float w = (p1 - p0).length(), h = (p3 - p0).length();
        eng::Vec2 c = ctx.toPixels(world.apply({s.width / 2, s.height / 2}));
        FloorCommand f;
        f.texture = sprite->texture()->textureFor(ctx.sdl());
        f.dst = {c.x - w / 2, c.y - h / 2, w, h};
        f.angle = std::atan2(p1.y - p0.y, p1.x - p0.x) * 180 / M_PI;
        f.colour = {sprite->color().r, sprite->color().g, sprite->color().b, Uint8(std::lround(alpha * 255))};
        out.push_back(f);
    });
    return out;
}

struct Stage {
    std::string scene;
    Busiest busiest;
};

void playTo(const Stage& stage) {
    launch();
    in_process::playFrames(
        gameOps(), [](long) {}, stage.busiest.frame);
}

// The player's default window: every picture is stretched, and frames are drawn as the window
// draws them with the software renderer (our blending of stretched pictures), whole each time.
constexpr int kWindowW = 360, kWindowH = 616;

void windowFrame(benchmark::State& state, Stage stage) {
    playTo(stage);
    SoftwareScreen screen(kWindowW, kWindowH);
    eng::FramePainter painter;
    eng::Director& d = eng::Director::instance();
    auto draw = [&d](eng::RenderContext& ctx) { d.render(ctx); };
    painter.paint(screen.renderer.get(), screen.surface.get(), d.designSize(), draw);
    for (auto _ : state) {
        painter.forget();
        painter.paint(screen.renderer.get(), screen.surface.get(), d.designSize(), draw);
    }
    state.counters["screens"] = stage.busiest.screens;
}

// The floor's frames, drawn again and again into the renderer; returns how many calls a frame has.
size_t drawFloor(benchmark::State& state, SDL_Renderer* r, eng::RenderContext& ctx) {
    std::vector<FloorCommand> commands = floorCommands(*eng::Director::instance().runningScene(), ctx);
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (const FloorCommand& f : commands) {
            if (f.other) {
                const_cast<eng::Node*>(f.other)->draw(ctx, f.world, f.alpha);
                continue;
            }
            SDL_SetTextureColorMod(f.texture, f.colour.r, f.colour.g, f.colour.b);
            SDL_SetTextureAlphaMod(f.texture, f.colour.a);
            SDL_RenderCopyExF(r, f.texture, nullptr, &f.dst, f.angle, nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderFlush(r);
    }
    return commands.size();
}

void windowFloor(benchmark::State& state, Stage stage) {
    playTo(stage);
    SoftwareScreen screen(kWindowW, kWindowH);
    eng::RenderContext ctx(screen.renderer.get(), kWindowW, kWindowH, {640, 1096});
    drawFloor(state, screen.renderer.get(), ctx);
    state.counters["screens"] = stage.busiest.screens;
}

void engineFrame(benchmark::State& state, Stage stage) {
    playTo(stage);
    eng::OffscreenFrame frame(640, 1096);
    eng::RenderContext warmUp(frame.renderer(), 640, 1096, {640, 1096});
    // Pictures are decoded and uploaded at their first drawing, as the floor's are before its loop.
    eng::Director::instance().render(warmUp);
    eng::RenderContext ctx(frame.renderer(), 640, 1096, {640, 1096});
    for (auto _ : state) {
        ctx.clear();
        eng::Director::instance().render(ctx);
        SDL_RenderFlush(frame.renderer());
    }
    state.counters["screens"] = stage.busiest.screens;
    state.counters["calls"] = double(ctx.drawCalls()) / double(state.iterations());
}

void floorFrame(benchmark::State& state, Stage stage) {
    playTo(stage);
    eng::OffscreenFrame frame(640, 1096);
    eng::RenderContext ctx(frame.renderer(), 640, 1096, {640, 1096});
    size_t calls = drawFloor(state, frame.renderer(), ctx);
    state.counters["screens"] = stage.busiest.screens;
    state.counters["calls"] = double(calls);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    for (auto& [scene, busiest] : findBusiestFrames()) {
        Stage stage{scene, busiest};
        benchmark::RegisterBenchmark(("BM_BusiestFrame/" + scene + "/engine").c_str(), engineFrame, stage)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_BusiestFrame/" + scene + "/floor").c_str(), floorFrame, stage)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_BusiestFrame/" + scene + "/window").c_str(), windowFrame, stage)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_BusiestFrame/" + scene + "/window_floor").c_str(), windowFloor, stage)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

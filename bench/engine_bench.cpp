// Engine costs per frame: action updates of 1,000 nodes, drawing 60 sprites and 1,000 particles
// against raw SDL calls drawing the same quads, and particle updates; decoding the game's PNGs
// with every check against SDL_image alone.
//   build/bench/engine_bench --benchmark_min_time=0.5
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/assets/picture_header.h"
#include "engine/render/renderer.h"
#include "engine/scene/action.h"
#include "engine/scene/director.h"
#include "engine/scene/layer.h"
#include "engine/scene/particles.h"
#include "engine/scene/sprite.h"

using namespace eng;

namespace {

// Builds a test texture whose alpha is 128 wherever x + y divides by 7 and 255 elsewhere, so
// drawing it has to blend. At 64 x 64 the colour ramps end at 63 * 4 = 252 and never wrap.
std::shared_ptr<Texture> picture(int w, int h) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            p[0] = uint8_t(x * 4), p[1] = uint8_t(y * 4), p[2] = 180, p[3] = (x + y) % 7 ? 255 : 128;
        }
    return Texture::fromPixels("bench", w, h, px.data());
}

// One iteration is one frame of 1/60 s. The sequence lasts 0.5 + 0.3 + 0.4 + 0.1 + 0.5 = 1.8 s,
// about 108 frames, and all nodes start together, so a run must span many frames to average over
// the different actions.
void BM_ActionsOf1000Nodes(benchmark::State& state) {
    Scene scene;
    for (int i = 0; i < 1000; ++i) {
        Node* n = scene.addChild(Node::create());
        n->runAction(repeatForever(sequence(moveBy(0.5, {10, 0}), scaleTo(0.3, 1.2f), rotateBy(0.4, 90), delay(0.1),
                                            callFunc([] {}), moveBy(0.5, {-10, 0}))));
    }
    for (auto _ : state) {
        scene.tick(1.0 / 60);
        // Inside the timed loop, so its cost is part of the frame's figure.
        Node::collectGarbage();
    }
}
BENCHMARK(BM_ActionsOf1000Nodes)->Unit(benchmark::kMicrosecond);

// The game's own PNGs (the build's asset folder), read into memory once.
const std::vector<std::string>& gamePngs() {
    // The static is filled on the first call and later calls return the same vector, so both
    // decoding benchmarks work on the same bytes in the same order.
    static const std::vector<std::string> files = [] {
        std::vector<std::string> out;
        for (auto& f : std::filesystem::directory_iterator(PIZZA_BENCH_ASSETS))
            if (f.path().extension() == ".png") {
                std::ifstream in(f.path(), std::ios::binary);
                out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
        return out;
    }();
    return files;
}

// Every picture's header, wholeness and image data checked, then decoded as the game decodes it.
void BM_DecodeGamePngs(benchmark::State& state) {
    for (auto _ : state)
        for (const std::string& png : gamePngs()) {
            DecodedPicture p = decodePictureBytes(reinterpret_cast<const unsigned char*>(png.data()), png.size());
            benchmark::DoNotOptimize(p.surface.get());
        }
    // A plain count, not a rate: the reported time covers the whole set, so divide by this for the
    // time a picture.
    state.counters["pictures"] = double(gamePngs().size());
}
BENCHMARK(BM_DecodeGamePngs)->Unit(benchmark::kMillisecond);

// The reference: SDL_image's decoding and the conversion alone, no check.
void BM_DecodeGamePngsSdlImageAlone(benchmark::State& state) {
    for (auto _ : state)
        for (const std::string& png : gamePngs()) {
            SurfacePtr s(IMG_LoadPNG_RW(SDL_RWFromConstMem(png.data(), int(png.size()))));
            if (s && s->format->format != SDL_PIXELFORMAT_RGBA32)
                s.reset(SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_RGBA32, 0));
            // The bounds scan is timed here too, on top of decoding and conversion. A picture that
            // failed to decode or convert is null by now and skips it.
            if (s) benchmark::DoNotOptimize(findOpaqueBounds(*s));
        }
}
BENCHMARK(BM_DecodeGamePngsSdlImageAlone)->Unit(benchmark::kMillisecond);

// The scene both drawing benchmarks draw: 60 sprites of 64 x 64 and an emitter of 1,000 particles.
struct DrawFixture {
    // Members are destroyed in reverse order, so the frame with its renderer outlasts the texture
    // and the scene. The raw pointers below only borrow nodes that the scene owns.
    OffscreenFrame frame{640, 1096};
    std::shared_ptr<Texture> tex = picture(64, 64);
    Scene scene;
    ParticleSystem* emitter = nullptr;
    std::vector<Sprite*> sprites;
    DrawFixture() {
        for (int i = 0; i < 60; ++i) {
            Sprite* s = scene.addChild(Sprite::createWithTexture(tex));
            // Ten columns 60 apart and six rows 150 apart: the last sprite, i = 59, lands at (580,
            // 850), inside the 640 x 1096 frame. The 7 degree steps leave only the first sprite
            // square to the axes.
            s->setPosition(float(40 + (i % 10) * 60), float(100 + (i / 10) * 150));
            s->setRotation(float(i * 7));
            sprites.push_back(s);
        }
        auto e = ParticleSystem::createFireworks(1000);
        // Must be set before the update below: 0.01 s at 1e6 a second calls for 10,000 particles,
        // well over the 1,000 the emitter is made for, so one step fills it. The drawing loops
        // never update it again, so every frame draws the same particles.
        e->config().life = 100, e->config().lifeVar = 0, e->config().emissionRate = 1e6;
        e->setPosition(320, 548);
        emitter = scene.addChild(std::move(e));
        emitter->update(0.01);
    }
};

void BM_DrawFrameEngine(benchmark::State& state) {
    DrawFixture f;
    RenderContext ctx(f.frame.renderer(), 640, 1096, {640, 1096});
    Affine identity;
    for (auto _ : state) {
        ctx.clear();
        f.scene.visit(ctx, identity, 1.f);
        // SDL queues draw commands; without the flush their execution could fall outside the
        // iteration that issued them. The raw version flushes too, so the two times compare.
        SDL_RenderFlush(f.frame.renderer());
    }
    state.counters["particles"] = double(f.emitter->particleCount());
}
BENCHMARK(BM_DrawFrameEngine)->Unit(benchmark::kMicrosecond);

// The floor: the same 60 textured quads and 1,000 particle quads, sent straight to SDL.
void BM_DrawFrameRawSdl(benchmark::State& state) {
    DrawFixture f;
    SDL_Renderer* r = f.frame.renderer();
    SDL_Texture* sprite = f.tex->textureFor(r);
    SDL_Texture* dot = ParticleSystem::defaultTexture()->textureFor(r);
    std::vector<SDL_Vertex> quads;
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (Sprite* s : f.sprites) {
            // cs and sn already include the half side of 32. Scene y runs upwards and SDL's
            // downwards, hence 1096 - y (100 becomes 996) and the negated angle, which turns a
            // positive rotation clockwise on screen.
            float a = -s->rotation() * float(M_PI) / 180, cs = std::cos(a) * 32, sn = std::sin(a) * 32;
            float cx = s->position().x, cy = 1096 - s->position().y;
            SDL_Vertex v[4] = {{{cx - cs + sn, cy + sn + cs}, {255, 255, 255, 255}, {0, 1}},
                               {{cx + cs + sn, cy - sn + cs}, {255, 255, 255, 255}, {1, 1}},
                               {{cx + cs - sn, cy - sn - cs}, {255, 255, 255, 255}, {1, 0}},
                               {{cx - cs - sn, cy + sn - cs}, {255, 255, 255, 255}, {0, 0}}};
            static const int idx[6] = {0, 1, 2, 0, 2, 3};
            SDL_RenderGeometry(r, sprite, v, 4, idx, 6);
        }
        quads.clear();
        for (size_t i = 0; i < 1000; ++i) {
            float x = 320 + float(i % 40) * 3, y = 548 + float(i / 40) * 3, h = 4;
            SDL_Vertex q[4] = {{{x - h, y - h}, {200, 200, 200, 200}, {0, 0}},
                               {{x + h, y - h}, {200, 200, 200, 200}, {1, 0}},
                               {{x + h, y + h}, {200, 200, 200, 200}, {1, 1}},
                               {{x - h, y + h}, {200, 200, 200, 200}, {0, 1}}};
            // Each quad becomes two triangles with its corners repeated, so all 1,000 go out as
            // 6,000 vertices in a single call without an index list. Clearing the vector keeps its
            // capacity for the next frame.
            quads.insert(quads.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
        }
        SDL_RenderGeometry(r, dot, quads.data(), int(quads.size()), nullptr, 0);
        SDL_RenderFlush(r);
    }
}
BENCHMARK(BM_DrawFrameRawSdl)->Unit(benchmark::kMicrosecond);

void BM_ParticleUpdatePerParticle(benchmark::State& state) {
    auto e = ParticleSystem::createFireworks(1000);
    // A life of 1e9 s keeps particles from expiring during the run, so the count read at the end
    // holds for every iteration and the item rate is particles updated a second.
    e->config().life = 1e9, e->config().lifeVar = 0, e->config().emissionRate = 1e6;
    e->update(0.01);
    for (auto _ : state) e->update(1.0 / 60);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(e->particleCount()));
}
BENCHMARK(BM_ParticleUpdatePerParticle)->Unit(benchmark::kMicrosecond);

}  // namespace

// Defines main, so it has to stay outside the unnamed namespace.
BENCHMARK_MAIN();

// The game in a real window (run it under Xvfb: bench/window_bench.sh does), two measurements:
//   window_bench startup bare|bare-picture|game RENDERER   time of each start-up step to the first
//       frame on screen: the game's, in the order the player's window takes them (SDL, window,
//       launch building Home, renderer, first update and drawing, present), or a bare SDL
//       program's that opens the same window and presents one cleared frame (bare-picture: with
//       one small picture drawn on it).
//   window_bench frames RENDERER   a whole game (bench/full_game.txt) played in the window frame
//       after frame, each frame 1/60 s of game time, drawn and presented at once: the wall time of
//       every frame (events, update, drawing, present), as mean, 99th percentile and worst.
//       With "whole", every frame is drawn whole, as before frames redrew only what changed.
// RENDERER is "software" or "opengl" (SDL's render driver names).
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/frame_painter.h"
#include "engine/renderer.h"
#include "engine/texture.h"
#include "engine/window_loop.h"
#include "harness/in_process_game.h"

namespace {

using Clock = std::chrono::steady_clock;
double ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The window the desktop player opens for the default screen size.
constexpr int kWindowW = 360, kWindowH = 616;

struct Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    ~Window() {
        eng::TextureCache::instance().releaseGpuTextures();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
    }
};

int startup(bool game, bool picture, const char* driver) {
    std::vector<std::pair<const char*, double>> steps;
    auto t = Clock::now();
    auto step = [&](const char* name) {
        auto now = Clock::now();
        steps.push_back({name, ms(t, now)});
        t = now;
    };
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
    step("sdl_init");
    Window w;
    w.window = SDL_CreateWindow("Pizza Maker", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWindowW, kWindowH,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w.window) return 1;
    step("window");
    // As the game does it: launched (Home built, its pictures decoding) before the renderer is made.
    if (game) {
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        in_process::launch(7);
        step("launch");
    }
    w.renderer = SDL_CreateRenderer(w.window, -1, 0);
    if (!w.renderer) return 1;
    step("renderer");
    if (game) {
        in_process::frames(1);
        eng::Director& d = eng::Director::instance();
        d.setFrameSize(float(kWindowW), float(kWindowH));
        // As the game draws its first frame: through the painter, into the window's surface with
        // the software renderer.
        eng::FramePainter painter;
        eng::drawFrame(painter, w.window, w.renderer);
        step("first_draw");
    } else {
        SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
        SDL_RenderClear(w.renderer);
        if (picture) {
            // One small picture, blended: what any program that shows a picture pays at its
            // first draw (Mesa's llvmpipe compiles its pixel code then).
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
            SDL_Texture* picture8 = s ? SDL_CreateTextureFromSurface(w.renderer, s) : nullptr;
            SDL_FreeSurface(s);
            if (!picture8) return 1;
            SDL_SetTextureBlendMode(picture8, SDL_BLENDMODE_BLEND);
            SDL_FRect at{0, 0, 8, 8};
            SDL_RenderCopyF(w.renderer, picture8, nullptr, &at);
            SDL_RenderFlush(w.renderer);
        }
        step("first_draw");
    }
    SDL_RenderPresent(w.renderer);
    step("present");
    double total = 0;
    std::printf("%s", game ? "game" : picture ? "bare_picture" : "bare");
    for (auto& [name, v] : steps) {
        std::printf(" %s=%.3f", name, v);
        total += v;
    }
    std::printf(" total=%.3f\n", total);
    eng::Director::instance().reset();
    SDL_Quit();
    return 0;
}

int frames(const char* driver, bool whole) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    Window w;
    w.window = SDL_CreateWindow("Pizza Maker", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWindowW, kWindowH,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w.window) return 1;
    w.renderer = SDL_CreateRenderer(w.window, -1, 0);
    if (!w.renderer) return 1;
    SDL_RendererInfo info;
    SDL_GetRendererInfo(w.renderer, &info);
    int pw = 0, ph = 0;
    SDL_GetRendererOutputSize(w.renderer, &pw, &ph);

    struct Sample {
        double ms, updateMs;
        long frame;
        std::string scene;
    };
    std::vector<Sample> samples;
    eng::FramePainter painter;
    eng::Director& d = eng::Director::instance();
    // The frame's update ran inside playFrames(); its clock starts at the previous frame's present.
    auto frameStart = Clock::now();
    auto drawFrame = [&](long frame) {
        auto drawStart = Clock::now();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        d.setFrameSize(float(kWindowW), float(kWindowH));
        // As the game draws: with the software renderer only what changed, presented if anything did.
        if (whole) painter.forget();
        if (eng::drawFrame(painter, w.window, w.renderer)) SDL_RenderPresent(w.renderer);
        auto now = Clock::now();
        samples.push_back({ms(frameStart, now), ms(frameStart, drawStart), frame,
                           d.runningScene() ? d.runningScene()->className() : ""});
        frameStart = now;
    };
    auto ops = in_process::scriptOps(in_process::readSource("bench/full_game.txt"));
    in_process::launch(7);
    frameStart = Clock::now();
    in_process::playFrames(ops, drawFrame);
    in_process::shutDown();
    // The first frame is the start-up's (measured by `startup`); the rest are the game's.
    if (!samples.empty()) samples.erase(samples.begin());
    std::vector<double> v;
    double sum = 0;
    for (auto& s : samples) v.push_back(s.ms), sum += s.ms;
    std::sort(v.begin(), v.end());
    auto pct = [&](double p) { return v[std::min(v.size() - 1, size_t(p * (v.size() - 1) + 0.5))]; };
    long over = std::count_if(v.begin(), v.end(), [](double x) { return x > 25; });
    std::printf(
        "renderer %s, %zu frames: mean %.2f ms, median %.2f, 99th percentile %.2f, worst %.2f, over 25 ms: %ld\n",
        info.name, v.size(), sum / double(v.size()), pct(0.5), pct(0.99), v.back(), over);
    // Each scene's mean frame cost, as a share of a 60 Hz frame (the part of a core it keeps busy).
    std::map<std::string, std::pair<double, long>> byScene;
    for (auto& s : samples) byScene[s.scene].first += s.ms, ++byScene[s.scene].second;
    std::printf("share of a 60 Hz frame by scene:");
    for (auto& [scene, v] : byScene)
        std::printf(" %s %.0f%%", scene.c_str(), v.first / double(v.second) / (1000.0 / 60) * 100);
    std::printf("\n");
    std::sort(samples.begin(), samples.end(), [](auto& a, auto& b) { return a.ms > b.ms; });
    std::printf("slowest:");
    for (size_t i = 0; i < std::min<size_t>(5, samples.size()); ++i)
        std::printf(" %.1f ms (%.1f updating; frame %ld, %s)", samples[i].ms, samples[i].updateMs, samples[i].frame,
                    samples[i].scene.c_str());
    std::printf("\n");
    SDL_Quit();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && !std::strcmp(argv[1], "startup"))
        return startup(!std::strcmp(argv[2], "game"), !std::strcmp(argv[2], "bare-picture"), argv[3]);
    if ((argc == 3 || (argc == 4 && !std::strcmp(argv[3], "whole"))) && !std::strcmp(argv[1], "frames"))
        return frames(argv[2], argc == 4);
    std::fprintf(stderr,
                 "usage: window_bench startup bare|bare-picture|game software|opengl\n       window_bench frames "
                 "software|opengl [whole]\n");
    return 2;
}

// The game in a real window (run it under Xvfb: bench/window_bench.sh does), two measurements:
//   window_bench startup bare|bare-picture|game RENDERER [WxH]   time of each start-up step to the first
//       frame on screen: the game's, in the order the player's window takes them (SDL, window,
//       launch building Home, renderer, first update and drawing, present), or a bare SDL
//       program's that opens the same window and presents one cleared frame (bare-picture: with
//       one small picture drawn on it).
//   window_bench frames RENDERER [WxH] [whole]   a whole game (bench/full_game.txt) played in a
//       window of that size (default 360x616) with sound on, frame after frame, each frame 1/60 s
//       of game time, drawn and presented at once. By scene: the wall time of each frame (events,
//       update, drawing, present) as median, 99th percentile and worst, the frames over 16.7 ms,
//       the CPU time of each kind of thread (the game's, the GPU driver's, the audio device's, the
//       rest) as a share of a 60 Hz frame, and the blended area a frame in screens (mean, most).
//       With "whole", every frame is drawn whole, as before frames redrew only what changed.
//   window_bench late RENDERER WxH FROM MS   the whole game as the window plays it, every frame
//       from frame FROM on held back MS ms: the most screens a frame of each fade blends.
//   window_bench area WxH   the blended area of each scene's frames, counted as a GPU renderer
//       of that size draws them, before frames were kept (every picture whole) and now.
// RENDERER is "software" or "opengl" (SDL's render driver names).
#include <SDL.h>
#include <SDL_image.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/audio/audio.h"
#include "engine/platform/window_loop.h"
#include "engine/render/frame_painter.h"
#include "engine/render/renderer.h"
#include "engine/scene/director.h"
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

int startup(bool game, bool picture, const char* driver, int width, int height) {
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
    w.window = SDL_CreateWindow("Pizza Maker", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w.window) return 1;
    step("window");
    // As the game does it: launched on a screen of the window's size (Home built, its pictures,
    // at that screen's pixel scale, decoding) before the renderer is made.
    if (game) {
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        in_process::launch(7, {float(width), float(height)});
        step("launch");
    }
    w.renderer = SDL_CreateRenderer(w.window, -1, 0);
    if (!w.renderer) return 1;
    step("renderer");
    if (game) {
        in_process::frames(1);
        eng::Director& d = eng::Director::instance();
        d.setFrameSize(float(width), float(height));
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

// CPU time of each of the process's threads so far, in seconds, by thread name.
std::map<std::string, double> threadCpu() {
    std::map<std::string, double> out;
    static const double tick = double(sysconf(_SC_CLK_TCK));
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream stat(task.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // pid (comm) state ... utime stime are fields 14 and 15; comm may hold spaces.
        size_t open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::string name = line.substr(open + 1, close - open - 1);
        std::istringstream rest(line.substr(close + 2));
        std::string field;
        double utime = 0, stime = 0;
        for (int i = 3; i <= 15 && rest >> field; ++i) {
            if (i == 14) utime = std::stod(field);
            if (i == 15) stime = std::stod(field);
        }
        out[task.path().filename().string() + " " + name] = (utime + stime) / tick;
    }
    return out;
}

// Which part of the program a thread is: the game's (the main thread), the GPU driver's (Mesa's
// llvmpipe rasterisers and its other threads), the audio device's, or the picture decoders.
std::string groupOf(const std::string& id, long mainTid) {
    std::string name = id.substr(id.find(' ') + 1);
    if (std::stol(id) == mainTid) return "game";
    if (name.rfind("llvmpipe", 0) == 0 || name.rfind("gallium", 0) == 0 || name.rfind("gdrv", 0) == 0) return "gpu";
    if (name.rfind("SDLAudio", 0) == 0) return "audio";
    return "other";
}

template <class Painter>
auto lastArea(const Painter& p, int w, int h) -> decltype(p.lastStats().area, double()) {
    return p.lastStats().area / (double(w) * double(h));
}
template <class Painter>
double lastArea(const Painter&, ...) {
    return -1;  // a build whose painter does not count
}

// A window as the player's, on `driver`, with the sound on (SDL's dummy driver where there is no
// sound card); false when SDL cannot make one. `pw` x `ph` is what the renderer draws.
bool openPlayerWindow(const char* driver, int winW, int winH, Window& w, SDL_RendererInfo& info, int& pw, int& ph) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
    eng::setWindowHints();  // as the window does
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    w.window = SDL_CreateWindow("Pizza Maker", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, winW, winH,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w.window) return false;
    w.renderer = SDL_CreateRenderer(w.window, -1, 0);
    if (!w.renderer) return false;
    SDL_GetRendererInfo(w.renderer, &info);
    SDL_GetRendererOutputSize(w.renderer, &pw, &ph);
    eng::Audio::instance().setBackend(eng::makeMixerBackend());
    return true;
}

int frames(const char* driver, int winW, int winH, bool whole) {
    Window w;
    SDL_RendererInfo info;
    int pw = 0, ph = 0;
    if (!openPlayerWindow(driver, winW, winH, w, info, pw, ph)) return 1;

    struct Scene {
        std::vector<double> ms;
        double area = 0, mostArea = 0;
        std::map<std::string, double> cpu;  // by group, seconds
    };
    std::map<std::string, Scene> byScene;
    std::vector<std::string> order;
    eng::FramePainter painter;
    eng::Director& d = eng::Director::instance();
    const long mainTid = long(syscall(SYS_gettid));
    auto cpuBefore = threadCpu();
    std::string current;
    auto account = [&](const std::string& scene) {
        auto now = threadCpu();
        for (auto& [id, v] : now) {
            double was = cpuBefore.count(id) ? cpuBefore[id] : 0;
            if (!current.empty()) byScene[current].cpu[groupOf(id, mainTid)] += v - was;
        }
        cpuBefore = now;
        current = scene;
        if (!byScene.count(scene)) order.push_back(scene);
    };
    std::vector<double> all;
    // The frame's update ran inside playFrames(); its clock starts at the previous frame's present.
    auto frameStart = Clock::now();
    bool first = true;
    auto drawFrame = [&](long) {
        auto ticked = Clock::now();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        d.setFrameSize(float(winW), float(winH));
        // As the game draws: only what changed, presented if anything did.
        if (whole) painter.forget();
        bool drawn = eng::drawFrame(painter, w.window, w.renderer);
        auto painted = Clock::now();
        if (drawn) eng::presentFrame(painter, w.window, w.renderer);
        auto presented = Clock::now();
        eng::Audio::instance().afterFrame();
        auto now = Clock::now();
        std::string scene = d.runningScene() ? d.runningScene()->className() : "";
        if (first) {
            // The start-up's frame (measured by `startup`); the rest are the game's.
            first = false;
            cpuBefore = threadCpu();
            current = scene;
            order.push_back(scene);
        } else {
            if (scene != current) account(scene);
            Scene& sc = byScene[scene];
            double a = lastArea(painter, pw, ph);
            sc.ms.push_back(ms(frameStart, now));
            if (std::getenv("PIZZA_BENCH_SLOW") && ms(frameStart, now) > 1000.0 / 60)
                std::fprintf(stderr,
                             "slow frame %ld in %s: %.1f ms (update %.1f, drawing %.1f, present %.1f), fade %.2f, "
                             "redrawn %.2f screens, blended %.2f\n",
                             long(all.size()), scene.c_str(), ms(frameStart, now), ms(frameStart, ticked),
                             ms(ticked, painted), ms(painted, presented), d.transitionProgress(),
                             double(painter.lastRedrawnPixels()) / (double(pw) * ph), a);
            sc.area += a, sc.mostArea = std::max(sc.mostArea, a);
            all.push_back(ms(frameStart, now));
        }
        frameStart = now;
    };
    auto ops = in_process::scriptOps(in_process::readSource("bench/full_game.txt"));
    in_process::launch(7);
    frameStart = Clock::now();
    in_process::playFrames(ops, drawFrame);
    account("");
    in_process::shutDown();
    eng::Audio::instance().setBackend(nullptr);

    auto pct = [](std::vector<double> v, double p) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
    };
    const double frame60 = 1000.0 / 60;
    long overAll = std::count_if(all.begin(), all.end(), [&](double x) { return x > frame60; });
    std::printf(
        "renderer %s, %d x %d, %zu frames%s: median %.2f ms, 99th percentile %.2f, worst %.2f, over 16.7 ms: %ld\n",
        info.name, pw, ph, all.size(), whole ? " (each drawn whole)" : "", pct(all, 0.5), pct(all, 0.99), pct(all, 1.0),
        overAll);
    // The second frame is the one after which the menu's music used to be decoded.
    if (all.size() >= 3) std::printf("frames 2 to 4: %.2f, %.2f, %.2f ms\n", all[0], all[1], all[2]);
    std::printf("%-10s %7s %7s %7s %7s %6s %6s %6s %6s %6s %7s %7s\n", "scene", "frames", "p50 ms", "p99 ms", "worst",
                ">16.7", "game%", "gpu%", "audio%", "other%", "area", "most");
    for (const std::string& name : order) {
        Scene& sc = byScene[name];
        if (sc.ms.empty()) continue;
        double n = double(sc.ms.size());
        long over = std::count_if(sc.ms.begin(), sc.ms.end(), [&](double x) { return x > frame60; });
        // CPU time per frame as a share of a 60 Hz frame: the part of a core each keeps busy at 60 fps.
        auto share = [&](const char* g) { return sc.cpu[g] * 1000 / n / frame60 * 100; };
        std::printf("%-10s %7.0f %7.2f %7.2f %7.2f %6ld %6.0f %6.0f %6.0f %6.0f %7.2f %7.2f\n", name.c_str(), n,
                    pct(sc.ms, 0.5), pct(sc.ms, 0.99), pct(sc.ms, 1.0), over, share("game"), share("gpu"),
                    share("audio"), share("other"), sc.area / n, sc.mostArea);
    }
    SDL_Quit();
    return 0;
}

// The whole game as the window plays it (paced to 60 frames a second, the script in game time,
// each frame's game time the wall time it took), every frame from `from` on held back by `lateMs`
// before it is drawn. Prints, for each fade, the frames it took and the most screens a frame
// blended, and the most of any frame outside fades.
int lateFrames(const char* driver, int winW, int winH, long from, double lateMs) {
    Window w;
    SDL_RendererInfo info;
    int pw = 0, ph = 0;
    if (!openPlayerWindow(driver, winW, winH, w, info, pw, ph)) return 1;
    struct Fade {
        std::string to;
        long frames = 0, late = 0;
        double most = 0, mostAfterFirst = 0;  // the most of any frame, and of those after its first
    };
    std::vector<Fade> fades;
    double mostOutside = 0;
    auto ops = in_process::scriptOps(in_process::readSource("bench/full_game.txt"));
    ops.push_back({eng::PlayOp::Quit, 0, 0, 0, 0, 0, false, 0, {}});
    eng::ScriptClock script(std::move(ops));
    static const eng::RunOptions options;
    in_process::launch(7);
    eng::Director& d = eng::Director::instance();
    d.setFrameSize(float(winW), float(winH));
    eng::FramePainter painter;
    eng::FramePacer pacer = eng::performanceCounterPacer();
    pacer.start();
    auto last = Clock::now();
    bool quit = false, wasFading = false;
    for (long frame = 0; !quit && !d.hasEnded(); ++frame) {
        while (const eng::PlayOp* op = script.nextDue()) {
            if (op->kind == eng::PlayOp::Quit) {
                quit = true;
                break;
            }
            eng::applyOp(*op, options, nullptr);
        }
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        auto now = Clock::now();
        double dt = std::min(0.1, ms(last, now) / 1000);
        last = now;
        eng::Trace::instance().advanceClock(dt);
        d.tick(dt);
        script.played(dt);
        bool isLate = frame >= from;
        if (isLate) SDL_Delay(Uint32(lateMs));
        if (eng::drawFrame(painter, w.window, w.renderer)) eng::presentFrame(painter, w.window, w.renderer);
        eng::Audio::instance().afterFrame();
        double a = lastArea(painter, pw, ph);
        bool fading = d.isTransitioning() && d.runningScene();
        if (fading && !wasFading) fades.push_back({d.runningScene()->className()});
        wasFading = fading;
        if (fading) {
            Fade& f = fades.back();
            if (f.frames > 0) f.mostAfterFirst = std::max(f.mostAfterFirst, a);
            ++f.frames, f.late += isLate, f.most = std::max(f.most, a);
            if (std::getenv("PIZZA_BENCH_FADES"))
                std::fprintf(stderr, "fade to %s, frame %ld: progress %.3f, dt %.3f, blended %.2f\n", f.to.c_str(),
                             frame, d.transitionProgress(), dt, a);
        } else {
            mostOutside = std::max(mostOutside, a);
        }
        pacer.waitForNext(1.0 / 60);
    }
    in_process::shutDown();
    eng::Audio::instance().setBackend(nullptr);
    std::printf("renderer %s, %d x %d, every frame from %ld held back %.0f ms: screens blended a frame\n", info.name,
                pw, ph, from, lateMs);
    double mostLate = 0, mostOnTime = 0, lateAfterFirst = 0;
    for (const Fade& f : fades) {
        std::printf("  fade to %-10s %4ld frames (%ld late), most %.2f (after its first frame %.2f)\n", f.to.c_str(),
                    f.frames, f.late, f.most, f.mostAfterFirst);
        (f.late ? mostLate : mostOnTime) = std::max(f.late ? mostLate : mostOnTime, f.most);
        if (f.late) lateAfterFirst = std::max(lateAfterFirst, f.mostAfterFirst);
    }
    std::printf(
        "most in a fade's frame: %.2f on time, %.2f late (%.2f but for each fade's first frame); outside fades %.2f\n",
        mostOnTime, mostLate, lateAfterFirst, mostOutside);
    SDL_Quit();
    return 0;
}

#if __has_include("engine/render/retained_frame.h")  // the same source times builds before frames were counted
// The blended area of each scene's frames as the engine drew them before frames were kept (every
// picture whole, every frame) and now (FramePainter::count: as a GPU renderer draws them), in
// screens, at the given size; counted, not timed.
int area(int w, int h) {
    struct Scene {
        double before = 0, after = 0, mostBefore = 0, mostAfter = 0;
        long frames = 0;
    };
    std::map<std::string, Scene> byScene;
    std::vector<std::string> order;
    eng::TextureCache::instance().setPlain(true);
    eng::FramePainter painter;
    eng::Director& d = eng::Director::instance();
    auto ops = in_process::scriptOps(in_process::readSource("bench/full_game.txt"));
    in_process::launch(7);
    in_process::playFrames(ops, [&](long) {
        eng::RenderContext whole(nullptr, w, h, d.designSize());
        whole.setTrimsPictures(false);
        d.render(whole);
        painter.count(
            w, h, d.designSize(), [&d](eng::RenderContext& ctx) { d.render(ctx); },
            [&d](eng::RenderContext& ctx) { return d.renderComing(ctx); });
        std::string name = d.runningScene() ? d.runningScene()->className() : "";
        if (!byScene.count(name)) order.push_back(name);
        Scene& sc = byScene[name];
        double b = whole.screens(), a = painter.lastStats().area / (double(w) * h);
        sc.before += b, sc.after += a, ++sc.frames;
        sc.mostBefore = std::max(sc.mostBefore, b), sc.mostAfter = std::max(sc.mostAfter, a);
    });
    in_process::shutDown();
    std::printf("blended area at %d x %d, screens a frame (mean, busiest): before | after\n", w, h);
    for (auto& name : order) {
        Scene& sc = byScene[name];
        double n = double(sc.frames);
        std::printf("  %-10s %5.2f %5.2f | %5.2f %5.2f\n", name.c_str(), sc.before / n, sc.mostBefore, sc.after / n,
                    sc.mostAfter);
    }
    return 0;
}
#else
int area(int, int) {
    std::fprintf(stderr, "this build does not count its drawing\n");
    return 1;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    if ((argc == 4 || argc == 5) && !std::strcmp(argv[1], "startup")) {
        int w = kWindowW, h = kWindowH;
        if (argc == 5 && std::sscanf(argv[4], "%dx%d", &w, &h) != 2) return 2;
        return startup(!std::strcmp(argv[2], "game"), !std::strcmp(argv[2], "bare-picture"), argv[3], w, h);
    }
    if (argc >= 3 && !std::strcmp(argv[1], "frames")) {
        int w = kWindowW, h = kWindowH;
        bool whole = false;
        for (int i = 3; i < argc; ++i) {
            if (!std::strcmp(argv[i], "whole"))
                whole = true;
            else if (std::sscanf(argv[i], "%dx%d", &w, &h) != 2)
                return 2;
        }
        return frames(argv[2], w, h, whole);
    }
    if (argc == 6 && !std::strcmp(argv[1], "late")) {
        int w = 0, h = 0;
        if (std::sscanf(argv[3], "%dx%d", &w, &h) != 2) return 2;
        return lateFrames(argv[2], w, h, std::atol(argv[4]), std::atof(argv[5]));
    }
    if (argc == 3 && !std::strcmp(argv[1], "area")) {
        int w = 0, h = 0;
        if (std::sscanf(argv[2], "%dx%d", &w, &h) != 2) return 2;
        return area(w, h);
    }
    std::fprintf(stderr,
                 "usage: window_bench startup bare|bare-picture|game software|opengl [WxH]\n       window_bench frames "
                 "software|opengl [WxH] [whole]\n       window_bench area WxH\n       window_bench late "
                 "software|opengl WxH FROM MS\n");
    return 2;
}

// The software renderer's frame painter, stage by stage: a whole game (bench/full_game.txt)
// played in process and painted frame after frame as the window paints it with SDL's software
// renderer (only what changed, into a surface laid out as a desktop window's), at each size
// asked for. Against it, in the same run, the plainest loop that blends a picture over a frame
// of the same size pixel by pixel, with the same arithmetic (straight alpha, division by 255),
// compiled as the rest of the engine is, and the engine's own row blending on the widest registers
// the CPU has, both one to one over the whole frame: what this CPU does for a blended pixel
// without the painter's work around it.
//   painter_bench [WxH ...]        (default: 360x616 1080x1920 2160x3840)
// Prints one line a stage and size (CPU time of the game's thread a frame: the painting and the
// game's update, their share of a core at 60 frames a second, the pixels blended and copied a
// frame, nanoseconds a pixel) and one line a size for the references.
#include <SDL.h>
#include <SDL_image.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/render/blend_rows.h"
#include "engine/render/frame_painter.h"
#include "engine/render/renderer.h"
#include "engine/scene/director.h"
#include "engine/scene/particles.h"
#include "harness/in_process_game.h"
#include "harness/screens.h"

namespace {

double threadMs() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Stage {
    std::vector<double> paintMs;
    double updateMs = 0, pixels = 0;
};

// The plain loop: a picture of straight-alpha RGBA bytes over an XRGB frame, one to one.
__attribute__((noinline)) void plainBlend(const uint32_t* picture, uint32_t* frame, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        uint32_t s = picture[i], a = s >> 24, d = frame[i];
        uint32_t r = s & 0xff, g = (s >> 8) & 0xff, b = (s >> 16) & 0xff;
        uint32_t dr = (d >> 16) & 0xff, dg = (d >> 8) & 0xff, db = d & 0xff;
        dr = r * a / 255 + (255 - a) * dr / 255;
        dg = g * a / 255 + (255 - a) * dg / 255;
        db = b * a / 255 + (255 - a) * db / 255;
        frame[i] = (dr << 16) | (dg << 8) | db;
    }
}

// Nanoseconds a pixel of blending a picture over a frame of w x h, one to one: with the plain loop,
// and with the engine's own row blending on the widest registers this CPU has (the painter's
// inner loop, with none of its work around it). The best of a few rounds each.
struct Reference {
    double plain = 0, fastest = 0;
};

Reference referenceNsPerPixel(int w, int h) {
    const size_t n = size_t(w) * size_t(h);
    std::vector<uint32_t> picture(n), frame(n, 0x336699);
    uint32_t seed = 1;
    for (uint32_t& p : picture) seed = seed * 1664525u + 1013904223u, p = seed;
    std::vector<int> columns(static_cast<size_t>(w));
    for (int i = 0; i < w; ++i) columns[size_t(i)] = i;
    const eng::BlendRow row = eng::blendRowFor(eng::currentBlendPath());
    const eng::BlendMod mod{255, 255, 255, 255, false, w};
    Reference best{1e30, 1e30};
    for (int round = 0; round < 7; ++round) {
        double t0 = threadMs();
        plainBlend(picture.data(), frame.data(), n);
        double t1 = threadMs();
        for (int y = 0; y < h; ++y)
            row(picture.data() + size_t(y) * size_t(w), columns.data(), frame.data() + size_t(y) * size_t(w), w, mod);
        double t2 = threadMs();
        best.plain = std::min(best.plain, t1 - t0), best.fastest = std::min(best.fastest, t2 - t1);
    }
    volatile uint32_t keep = frame[n / 2];
    (void)keep;
    return {best.plain * 1e6 / double(n), best.fastest * 1e6 / double(n)};
}

void paintGame(int w, int h) {
    eng::ParticleSystem::seedRandom(0);
    in_process::launch(7);
    eng::Director& d = eng::Director::instance();
    SoftwareScreen screen(w, h);
    if (!screen.ok()) {
        std::fprintf(stderr, "cannot make a %dx%d screen\n", w, h);
        std::exit(1);
    }
    eng::FramePainter painter;
    std::map<std::string, Stage> stages;
    std::vector<std::string> order;
    auto ops = in_process::scriptOps(in_process::readSource("bench/full_game.txt"));
    double ticked = threadMs();
    in_process::playFrames(ops, [&](long) {
        double t0 = threadMs();
        d.setFrameSize(float(w), float(h));
        painter.paint(
            screen.renderer.get(), screen.surface.get(), d.designSize(), [&d](eng::RenderContext& c) { d.render(c); },
            [&d](eng::RenderContext& c) { return d.renderComing(c); });
        double t1 = threadMs();
        std::string name = d.runningScene() ? d.runningScene()->className() : "";
        if (!stages.count(name)) order.push_back(name);
        Stage& s = stages[name];
        s.paintMs.push_back(t1 - t0);
        s.updateMs += t0 - ticked;
        s.pixels += painter.lastStats().area + painter.lastStats().copied;
        ticked = threadMs();
    });
    in_process::shutDown();
    const Reference reference = referenceNsPerPixel(w, h);
    for (const std::string& name : order) {
        Stage& s = stages[name];
        double n = double(s.paintMs.size()), paint = 0;
        for (double v : s.paintMs) paint += v;
        std::sort(s.paintMs.begin(), s.paintMs.end());
        double p99 = s.paintMs[std::min(s.paintMs.size() - 1, size_t(0.99 * (n - 1) + 0.5))];
        double game = (paint + s.updateMs) / n;
        std::printf(
            "stage %dx%d %s frames=%.0f paint_ms=%.3f paint_p99_ms=%.3f update_ms=%.3f game_ms=%.3f "
            "core_pct=%.1f screens=%.2f ns_per_px=%.3f\n",
            w, h, name.c_str(), n, paint / n, p99, s.updateMs / n, game, game / (1000.0 / 60) * 100,
            s.pixels / n / (double(w) * h), s.pixels > 0 ? paint * 1e6 / s.pixels : 0.0);
    }
    std::printf("reference %dx%d plain_ns_per_px=%.3f %s_ns_per_px=%.3f\n", w, h, reference.plain,
                eng::blendPathName(eng::currentBlendPath()), reference.fastest);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::pair<int, int>> sizes;
    for (int i = 1; i < argc; ++i) {
        int w = 0, h = 0;
        if (std::sscanf(argv[i], "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) {
            std::fprintf(stderr, "usage: painter_bench [WxH ...]\n");
            return 2;
        }
        sizes.push_back({w, h});
    }
    if (sizes.empty()) sizes = {{360, 616}, {1080, 1920}, {2160, 3840}};
    if (SDL_Init(0) != 0) return 1;
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    for (auto [w, h] : sizes) paintGame(w, h);
    SDL_Quit();
    return 0;
}

/*
 * Passes each frame to a single painter that keeps it between calls, on the GPU or in the software
 * renderer's surface. Painting and counting both go through painterFor(), which picks the painter,
 * and the remaining methods ask whichever painter is there. Before the first frame there is none,
 * so they do nothing or answer with empty results.
 */
#include "engine/render/frame_painter.h"

#include <cmath>

#include "engine/diag/trace.h"
#include "engine/render/gpu_painter.h"
#include "engine/render/soft_painter.h"

namespace eng {

FramePainter::FramePainter() = default;
FramePainter::~FramePainter() = default;

Painter& FramePainter::painterFor(SDL_Renderer* renderer) {
    // The painter is tested too, because the stored renderer starts out null and null is also what
    // counting passes.
    if (painter_ && renderer == renderer_) return *painter_;
    // Without a renderer, a GPU renderer is counted; SDL's software renderer, and a renderer that
    // cannot draw into textures, keep nothing on the GPU.
    const bool gpu = !renderer || (!canRetain(renderer) && SDL_RenderTargetSupported(renderer));
    // Only a change of kind replaces the painter, and what the old one kept goes with it.
    if (!painter_ || gpu != onGpu_) {
        if (gpu)
            painter_ = std::make_unique<GpuPainter>();
        else
            painter_ = std::make_unique<SoftPainter>();
    }
    renderer_ = renderer, onGpu_ = gpu;
    return *painter_;
}

bool FramePainter::paint(SDL_Renderer* renderer, SDL_Surface* target, Size design, const Draw& draw,
                         const Coming& coming) {
    int pw = 0, ph = 0;
    SDL_GetRendererOutputSize(renderer, &pw, &ph);
    return painterFor(renderer).paint(renderer, target, pw, ph, design, draw, coming);
}

bool FramePainter::count(int w, int h, Size design, const Draw& draw, const Coming& coming) {
    // With a null renderer the GPU painter still records and compares the draws and adds up their
    // cost, but sends nothing to SDL.
    return painterFor(nullptr).paint(nullptr, nullptr, w, h, design, draw, coming);
}

void FramePainter::forget() {
    if (painter_) painter_->forget();
}

const DrawStats& FramePainter::lastStats() const {
    // Static, because a reference is returned and must outlive the call.
    static const DrawStats none;
    return painter_ ? painter_->lastStats() : none;
}

const std::vector<SDL_Rect>& FramePainter::lastRedrawn() const {
    static const std::vector<SDL_Rect> none;
    return painter_ ? painter_->lastRedrawn() : none;
}

const std::vector<DrawOp>& FramePainter::lastDraws() const {
    static const std::vector<DrawOp> none;
    return painter_ ? painter_->lastDraws() : none;
}

void FramePainter::traceLast(int w, int h) const {
    const DrawStats& stats = lastStats();
    // Both sizes must be above zero, as they divide the areas: 3110400 blended pixels on 1920 x
    // 1080 are traced as 1.5 screens.
    double screen = double(w) * double(h);
    auto round3 = [](double v) { return std::round(v * 1000) / 1000; };
    Trace::instance().emit("draw", {{"area", round3(stats.area / screen)},
                                    {"copied", round3(stats.copied / screen)},
                                    {"pictures", stats.pictures}});
}

}  // namespace eng

#include "engine/render/gpu_painter.h"

#include <algorithm>

#include "engine/render/damage.h"
#include "engine/render/renderer.h"

namespace eng {
namespace {
// The first particles' draw, or the end.
size_t firstParticles(const std::vector<DrawOp>& ops) {
    auto at = std::find_if(ops.begin(), ops.end(),
                           [](const DrawOp& op) { return op.kind == DrawOp::Kind::Geometry && !op.quad; });
    return size_t(at - ops.begin());
}

// Draws `op` unless it falls wholly off `frame`, as a kept frame's replay does: a picture not yet
// on screen (one that comes in from an edge) is then neither uploaded nor drawn for nothing.
// The draw is counted all the same.
void drawSeen(SDL_Renderer* renderer, const DrawOp& op, const SDL_Rect& frame, DrawStats& stats) {
    const double area = blendedArea(op, frame);
    if (renderer && (op.kind == DrawOp::Kind::Clear || area > 0)) drawNow(renderer, op);
    stats.area += area;
    stats.pictures += op.drawsPicture();
}

// Moves the draws from `at` on to the front of `above` (or drops them).
void splitOff(std::vector<DrawOp>& ops, size_t at, std::vector<DrawOp>* above) {
    at = std::min(at, ops.size());
    if (above)
        above->insert(above->begin(), std::make_move_iterator(ops.begin() + long(at)),
                      std::make_move_iterator(ops.end()));
    ops.erase(ops.begin() + long(at), ops.end());
}
}  // namespace

void GpuPainter::forget() {
    shown_->invalidate();
    coming_->invalidate();
}

bool GpuPainter::record(SDL_Renderer* renderer, int w, int h, Size design, const Draw& draw, const Coming& coming) {
    RenderContext ctx(renderer, w, h, design);
    now_.clear();
    ctx.recordInto(&now_);
    draw(ctx);
    ctx.recordInto(nullptr);
    comingNow_.clear();
    if (!coming) return false;
    RenderContext behind(renderer, w, h, design);
    behind.recordInto(&comingNow_);
    return coming(behind);
}

// What goes over the copy of the kept frame, drawn again every frame: a fade over the whole
// frame, so the kept frame holds the scene alone; particles and whatever is drawn above them, as
// they move every frame, and redrawing the layers beneath them where they were and are would cost
// more than drawing them; and for a few frames a draw that changed, with those above it, since
// what animates now is likely to go on animating (the kept frame takes it again once it rests).
void GpuPainter::splitOffPost(const SDL_Rect& frame) {
    post_.clear();
    takeFills(now_, post_);
    const bool fading = !post_.empty();
    splitOff(now_, firstParticles(now_), &post_);
    // Under a fade the black costs a screen every frame and the scene coming next is built with
    // the rest, so what changed lately goes back into the kept frame at once (which costs no more
    // in this frame than drawing it over the copy), and it stays there.
    const size_t split = split_.choose(now_, lastWhole_, fading, frame,
                                       [](const DrawOp& op, const SDL_Rect& r) { return blendedArea(op, r); });
    lastWhole_ = now_;
    splitOff(now_, split, &post_);
}

void GpuPainter::show(SDL_Renderer* renderer, SDL_Texture* screen, const SDL_Rect& frame) {
    if (renderer && !shown_->show(renderer, screen)) {
        // No render target could be made: the frame is drawn whole.
        for (const DrawOp& op : shown_->ops()) drawNow(renderer, op);
    }
    stats_.copied += double(frame.w) * double(frame.h);
    for (const DrawOp& op : lastPost_) drawSeen(renderer, op, frame, stats_);
}

bool GpuPainter::paint(SDL_Renderer* renderer, SDL_Surface*, int w, int h, Size design, const Draw& draw,
                       const Coming& coming) {
    SDL_Texture* screen = renderer ? SDL_GetRenderTarget(renderer) : nullptr;
    const bool comes = record(renderer, w, h, design, draw, coming);
    // The scene built behind the fade is the one shown once the fade has turned.
    if (comingActive_ && !comes) {
        std::swap(shown_, coming_);
        lastWhole_ = comingWhole_;
    }
    const SDL_Rect frame{0, 0, w, h};
    splitOffPost(frame);
    if (!comingNow_.empty()) {
        comingWhole_ = comingNow_;
        splitOff(comingNow_, firstParticles(comingNow_), nullptr);
    }

    stats_ = {};
    if (renderer && !shownOnce_ && !comes) {
        // The first frame goes to the screen whole, as it would without a render target: making
        // the kept frame (a target the screen's size, and copying it, each new to the driver)
        // waits for the next frame, which draws it whole.
        shownOnce_ = true;
        shown_->invalidate();
        for (const std::vector<DrawOp>* ops : {&now_, &post_})
            for (const DrawOp& op : *ops) drawSeen(renderer, op, frame, stats_);
        lastPost_.clear();
        return true;
    }
    shownOnce_ = true;
    bool changed = shown_->update(renderer, screen, w, h, now_, -1, stats_);
    changed = changed || !sameDraws(post_, lastPost_);
    if (comes && !comingActive_) coming_->invalidate();
    if (!comingNow_.empty()) {
        double budget = kScreensPerFrame * 0.95 * double(w) * double(h) - stats_.area - blendedArea(post_, frame);
        coming_->update(renderer, screen, w, h, comingNow_, std::max(0.0, budget), stats_);
    }
    comingActive_ = comes;
    lastPost_.swap(post_);
    if (!changed) return false;
    show(renderer, screen, frame);
    return true;
}

}  // namespace eng

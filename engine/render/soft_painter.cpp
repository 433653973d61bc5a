#include "engine/render/soft_painter.h"

#include <algorithm>
#include <cstring>

#include "engine/assets/texture.h"
#include "engine/render/damage.h"
#include "engine/render/renderer.h"
#include "engine/render/soft_blit.h"

namespace eng {
namespace {

// The draw's whole pixels, as SDL takes them (clamped far beyond any frame, so never overflowing).
SDL_Rect pixelRect(const SDL_FRect& r) {
    auto px = [](float v) { return int(std::clamp(v, -1e8f, 1e8f)); };
    return {px(r.x), px(r.y), px(r.w), px(r.h)};
}

void copyRect(const SDL_Surface* from, SDL_Surface* to, const SDL_Rect& r) {
    for (int y = r.y; y < r.y + r.h; ++y)
        std::memcpy(static_cast<uint8_t*>(to->pixels) + size_t(y) * size_t(to->pitch) + size_t(r.x) * 4,
                    static_cast<const uint8_t*>(from->pixels) + size_t(y) * size_t(from->pitch) + size_t(r.x) * 4,
                    size_t(r.w) * 4);
}

// The first particles' draw, or the end.
size_t firstParticles(const std::vector<DrawOp>& ops) {
    auto at = std::find_if(ops.begin(), ops.end(),
                           [](const DrawOp& op) { return op.kind == DrawOp::Kind::Geometry && !op.quad; });
    return size_t(at - ops.begin());
}

}  // namespace

bool SoftPainter::ownBlend(const DrawOp& op, SDL_Surface* target) const {
    if (op.kind != DrawOp::Kind::Picture || !op.texture || !nearest_) return false;
    const int k = op.texture->pixelScale();
    SDL_Rect picture{0, 0, op.texture->width() * k, op.texture->height() * k};
    if (!inside(op.src, picture)) return false;
    return canBlendAsSdl(op.texture->surface(), op.src, target, pixelRect(op.dst), op.flip);
}

// Whether `op` is drawn inside a clip rectangle exactly as the same part of the whole draw: the
// pictures we blend are, and of SDL's draws one-to-one copies, pictures it stretches into a
// scratch surface first (flipped ones, those reaching past the frame) and fills; a picture SDL
// stretches straight into the frame is not (it starts its sampling grid at the clip edge), nor
// are triangles, which it may turn into such stretched copies.
bool SoftPainter::cuttable(const DrawOp& op, SDL_Surface* target) const {
    switch (op.kind) {
        case DrawOp::Kind::Clear:
        case DrawOp::Kind::Fill: return true;
        case DrawOp::Kind::Geometry: return false;
        case DrawOp::Kind::Picture: break;
    }
    if (ownBlend(op, target) || op.flip) return true;
    SDL_Rect dst = pixelRect(op.dst), frame{0, 0, target->w, target->h};
    return (dst.w == op.src.w && dst.h == op.src.h) || !inside(dst, frame);
}

double SoftPainter::blended(const DrawOp& op, const SDL_Rect& clip, SDL_Surface* target, double* plain) const {
    const double box = blendedArea(op, clip);
    if (box <= 0 || !ownBlend(op, target)) return box;
    // Our own blending reads and blends the picture only where the frame's pixels sample its part
    // that is not clear; around that it makes a plain pass over the frame, as a copy does.
    SDL_Rect sampled{0, 0, 0, 0}, in, inner;
    samplingOpaque(op, sampled);
    double area = 0;
    if (SDL_IntersectRect(&op.bounds, &clip, &in) && SDL_IntersectRect(&in, &sampled, &inner))
        area = double(inner.w) * double(inner.h);
    if (plain) *plain += box - area;
    return area;
}

double SoftPainter::blended(const std::vector<DrawOp>& ops, const std::vector<SDL_Rect>& rects, SDL_Surface* target,
                            size_t from) const {
    double area = 0;
    for (const SDL_Rect& r : rects)
        for (size_t i = from; i < ops.size(); ++i) area += blended(ops[i], r, target);
    return area;
}

void SoftPainter::replay(SDL_Renderer* renderer, SDL_Surface* target, const std::vector<DrawOp>& ops,
                         const SDL_Rect* area) {
    SDL_Rect full{0, 0, target->w, target->h};
    const SDL_Rect& clip = area ? *area : full;
    SDL_RenderSetClipRect(renderer, area);
    for (const DrawOp& op : ops) {
        if (op.kind == DrawOp::Kind::Clear) {
            if (!area) {
                drawNow(renderer, op);
                continue;
            }
            // Clearing ignores the clip rectangle; filling without blending sets the same pixels.
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderFillRect(renderer, nullptr);
            continue;
        }
        if (!overlaps(op.bounds, clip)) continue;
        stats_.area += blended(op, clip, target, &stats_.copied);
        stats_.pictures += op.drawsPicture();
        if (ownBlend(op, target)) {
            SDL_RenderFlush(renderer);  // what SDL has queued lies below
            // Where the draw samples clear pixels only, the picture is not read.
            SDL_Rect sampled{0, 0, 0, 0};
            samplingOpaque(op, sampled);
            blendStretched(op.texture->surface(), op.src, target, pixelRect(op.dst), op.color, clip, &sampled, op.flip);
        } else {
            drawNow(renderer, op);
        }
    }
    SDL_RenderFlush(renderer);
    SDL_RenderSetClipRect(renderer, nullptr);
}

bool SoftPainter::keepLike(SurfacePtr& surface, RendererPtr& drawer, const SDL_Surface* target, bool& made) {
    made = false;
    if (surface && surface->w == target->w && surface->h == target->h &&
        surface->format->format == target->format->format)
        return true;
    drawer.reset();  // with the pictures' copies it made
    surface.reset(SDL_CreateRGBSurfaceWithFormat(0, target->w, target->h, 32, target->format->format));
    if (surface) drawer.reset(SDL_CreateSoftwareRenderer(surface.get()));
    if (!drawer) surface.reset();
    made = surface != nullptr;
    return made;
}

// Widens the rectangles over the draws that must be redrawn whole (see cuttable), until none
// reaches into one only in part.
void SoftPainter::widen(std::vector<SDL_Rect>& rects, const std::vector<DrawOp>& ops, SDL_Surface* surface) const {
    for (bool widened = !rects.empty(); widened;) {
        widened = false;
        for (SDL_Rect& r : rects)
            for (const DrawOp& op : ops)
                if (overlaps(op.bounds, r) && !inside(op.bounds, r) && !cuttable(op, surface)) {
                    SDL_UnionRect(&r, &op.bounds, &r);
                    widened = true;
                }
        if (widened) mergeRects(rects);
    }
}

// Brings the rows built ahead up to `ops` where they changed, then adds bands of rows below them,
// within `budget` pixels of blending.
void SoftPainter::buildAhead(const std::vector<DrawOp>& ops, double budget) {
    const int w = ahead_->w, h = ahead_->h;
    auto cost = [&](const SDL_Rect& r) { return blended(ops, {r}, ahead_.get()); };
    double spent = 0;
    if (aheadRows_ > 0) {
        std::vector<SDL_Rect> damage = damageWithin(aheadLast_, ops, SDL_Rect{0, 0, w, aheadRows_});
        widen(damage, ops, ahead_.get());
        for (const SDL_Rect& r : damage) spent += cost(r);
        if (spent > budget) {
            // Too much at once: the rows from the first change on are built again, band by band.
            for (const SDL_Rect& r : damage) aheadRows_ = std::min(aheadRows_, r.y);
            damage.clear(), spent = 0;
        }
        for (const SDL_Rect& r : damage) replay(aheadRenderer_.get(), ahead_.get(), ops, &r);
    }
    // Each band is costed as drawn: widened over the draws it must take whole.
    auto band = [&](int to) {
        std::vector<SDL_Rect> rows = {SDL_Rect{0, aheadRows_, w, to - aheadRows_}};
        widen(rows, ops, ahead_.get());
        return rows;
    };
    int to = aheadRows_;
    // Bands of a 120th of the frame or 8 rows, so that little of the budget is left over.
    for (const int step = std::max(8, h / 120); to < h;) {
        int next = std::min(h, to + step);
        double more = 0;
        for (const SDL_Rect& r : band(next)) more += cost(r);
        if (spent + more > budget) break;
        to = next;
    }
    if (to > aheadRows_) {
        for (const SDL_Rect& r : band(to)) replay(aheadRenderer_.get(), ahead_.get(), ops, &r);
        aheadRows_ = to;
    }
    aheadLast_ = ops;
}

void SoftPainter::forget() {
    valid_ = false;
    aheadRows_ = 0;
}

bool SoftPainter::drawWhole(SDL_Renderer* renderer, int w, int h, Size design, const Draw& draw) {
    RenderContext ctx(renderer, w, h, design);
    valid_ = false;
    draw(ctx);
    redrawn_ = (long long)w * h;
    stats_ = ctx.stats();
    return true;
}

// The first frame goes straight into the target, by our own rows where they give SDL's pixels,
// as a frame with no surface to keep the scene in does: the kept scene (a surface the target's
// size, new to the process, and a renderer for it) is made with the second frame, which takes the
// target's pixels in.
bool SoftPainter::drawFirst(SDL_Renderer* renderer, SDL_Surface* target, int w, int h, Size design, const Draw& draw) {
    RenderContext ctx(renderer, w, h, design);
    now_.clear();
    ctx.recordInto(&now_);
    draw(ctx);
    ctx.recordInto(nullptr);
    stats_ = {};
    replay(renderer, target, now_, nullptr);
    keptScene_ = false, aheadActive_ = false, aheadRows_ = 0;
    redrawn_ = (long long)w * h;
    last_.swap(now_);
    held_ = last_.size();  // what the kept scene takes in from the target with the second frame
    split_.settle();
    lastFills_.clear();
    damage_ = {SDL_Rect{0, 0, w, h}};
    lastTarget_ = target, lastW_ = target->w, lastH_ = target->h;
    valid_ = true;
    return true;
}

bool SoftPainter::keepScene(SDL_Surface* target, std::vector<DrawOp>& fills, bool& whole) {
    // The scene is drawn into the kept surface from the second frame on (see drawFirst), so that
    // a fade starts with it in place and every picture's copy is made once, for its renderer.
    bool made = false;
    const bool kept = keepLike(scene_, sceneRenderer_, target, made);
    if (kept && made && keptScene_) whole = true;  // a new surface, with nothing in it
    if (!kept && keptScene_) whole = true;         // the window's surface holds the fade too
    if (kept && !keptScene_ && !whole) copyRect(target, scene_.get(), SDL_Rect{0, 0, target->w, target->h});
    if (!kept) {
        // No surface to keep the scene in: the fade is a draw like the others, as drawn whole.
        for (DrawOp& op : fills) now_.push_back(std::move(op));
        fills.clear();
    }
    keptScene_ = kept;
    return kept;
}

int SoftPainter::turnToAhead(bool comes, bool whole) {
    if (comes || whole || aheadRows_ <= 0 || !ahead_) return -1;
    std::swap(scene_, ahead_);
    std::swap(sceneRenderer_, aheadRenderer_);
    last_.swap(aheadLast_);
    held_ = last_.size();
    return aheadRows_;
}

// Which draws go over the copy of the kept scene in the window's surface: particles and whatever
// is drawn above them, as they move every frame and redrawing the layers beneath them would cost
// more than drawing them; and for a few frames a draw that changed, with those above it, since
// what animates now is likely to go on animating (the kept scene takes it again once it rests).
// Under a fade the black costs a screen every frame and the coming scene is built with the rest,
// so what changed lately goes back into the kept scene at once, and stays there.
size_t SoftPainter::chooseSplit(bool fading, const SDL_Rect& frame) {
    SDL_Surface* scene = scene_.get();
    const size_t held = split_.choose(now_, last_, fading, frame, [this, scene](const DrawOp& op, const SDL_Rect& r) {
        return blended(op, r, scene);
    });
    return std::min(firstParticles(now_), held);
}

std::vector<SDL_Rect> SoftPainter::redrawScene(SDL_Renderer* renderer, SDL_Surface* scene, bool whole, int builtRows,
                                               const SDL_Rect& frame, size_t split) {
    const std::vector<DrawOp> base(now_.begin(), now_.begin() + long(split));
    if (whole) {
        replay(renderer, scene, base, nullptr);
        return {frame};
    }
    const std::vector<DrawOp> held(last_.begin(), last_.begin() + long(std::min(held_, last_.size())));
    std::vector<SDL_Rect> damage;
    findDamage(held, base, damage);
    if (builtRows >= 0 && builtRows < frame.h) damage.push_back(SDL_Rect{0, builtRows, frame.w, frame.h - builtRows});
    mergeRects(damage);
    // Draws that must be redrawn whole widen the rectangles they reach into.
    widen(damage, base, scene);
    if (builtRows < 0 && base.size() > held.size()) {
        // Draws added after those the scene holds: it may be cheaper to redraw where the held
        // ones changed and to draw the added ones whole over them. The scene holds its draws
        // exactly, so what is drawn over it gives the pixels drawing them all would.
        std::vector<SDL_Rect> changed;
        for (size_t i = 0; i < held.size(); ++i)
            if (!held[i].sameAs(base[i]))
                for (const SDL_Rect* r : {&held[i].bounds, &base[i].bounds})
                    if (r->w > 0 && r->h > 0) changed.push_back(*r);
        mergeRects(changed);
        const std::vector<DrawOp> kept(base.begin(), base.begin() + long(held.size()));
        const std::vector<DrawOp> added(base.begin() + long(held.size()), base.end());
        widen(changed, kept, scene);
        if (blended(kept, changed, scene) + blended(added, {frame}, scene) < blended(base, damage, scene)) {
            for (const SDL_Rect& r : changed) replay(renderer, scene, kept, &r);
            replay(renderer, scene, added, nullptr);
            for (const DrawOp& op : added)
                if (SDL_Rect in; SDL_IntersectRect(&op.bounds, &frame, &in)) changed.push_back(in);
            mergeRects(changed);
            return changed;
        }
    }
    for (const SDL_Rect& r : damage) replay(renderer, scene, base, &r);
    if (builtRows >= 0) damage = {frame};  // the window's surface shows another scene
    return damage;
}

void SoftPainter::showScene(SDL_Renderer* renderer, SDL_Surface* target, const std::vector<DrawOp>& fills,
                            std::vector<SDL_Rect>& damage, const SDL_Rect& frame, size_t split, bool takeIn) {
    const std::vector<DrawOp> over(now_.begin() + long(split), now_.end());
    if (takeIn) {
        // The window's surface shows the last frame without a fade: brought up to this one where
        // they differ, it holds the whole scene, which the kept scene takes as it is before the
        // black goes over it.
        for (const SDL_Rect& r : damage) {
            copyRect(scene_.get(), target, r);
            stats_.copied += double(r.w) * double(r.h);
        }
        if (!over.empty())
            for (const SDL_Rect& r : damage) replay(renderer, target, over, &r);
        copyRect(target, scene_.get(), frame);
        stats_.copied += double(frame.w) * double(frame.h);
        damage = {frame};
    }
    // All of it under a fade that changed or over a scene that did, and in the frame after a fade.
    if ((!fills.empty() || !lastFills_.empty()) && (!damage.empty() || !sameDraws(fills, lastFills_))) damage = {frame};
    // Under a fade the first black takes the whole kept scene in, copied and darkened in one pass.
    const bool fused = !takeIn && !damage.empty() && !fills.empty() && over.empty() && canDarken(target);
    if (!takeIn) {
        for (const SDL_Rect& r : damage) {
            if (!fused) copyRect(scene_.get(), target, r);
            stats_.copied += double(r.w) * double(r.h);
        }
        if (!over.empty())
            for (const SDL_Rect& r : damage) replay(renderer, target, over, &r);
    }
    if (damage.empty() || fills.empty()) return;
    SDL_RenderFlush(renderer);  // what SDL has queued lies below
    const bool darkens = canDarken(target);
    for (const DrawOp& op : fills) {
        if (darkens)
            darken(target, op.color.a, fused && &op == &fills.front() ? scene_.get() : nullptr);
        else
            drawNow(renderer, op);
        stats_.area += blendedArea(op, frame);
    }
    SDL_RenderFlush(renderer);
}

bool SoftPainter::paint(SDL_Renderer* renderer, SDL_Surface* target, int w, int h, Size design, const Draw& draw,
                        const Coming& coming) {
    if (target && (SDL_MUSTLOCK(target) || target->w != w || target->h != h)) target = nullptr;
    if (!target) return drawWhole(renderer, w, h, design, draw);
    const char* quality = SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY);
    nearest_ = !quality || !std::strcmp(quality, "0") || !SDL_strcasecmp(quality, "nearest");
    if (!valid_ && !scene_) return drawFirst(renderer, target, w, h, design, draw);

    RenderContext ctx(renderer, w, h, design);
    now_.clear();
    ctx.recordInto(&now_);
    draw(ctx);
    ctx.recordInto(nullptr);
    // A fade through black: the frame's last draws, each over the whole of it.
    std::vector<DrawOp> fills;
    takeFills(now_, fills);
    bool whole = !valid_ || target != lastTarget_ || target->w != lastW_ || target->h != lastH_;
    const bool kept = keepScene(target, fills, whole);

    // The scene a fade leads to, built ahead in its own surface while the old scene darkens; when
    // the fade turns, that surface holds the scene, as far as it was built.
    std::vector<DrawOp> comingNow;
    bool comes = false;
    if (coming && kept) {
        RenderContext behind(renderer, w, h, design);
        behind.recordInto(&comingNow);
        comes = coming(behind);
    }
    const bool wasComing = aheadActive_;
    aheadActive_ = comes;
    const int builtRows = kept && wasComing ? turnToAhead(comes, whole) : -1;
    if (!comes) aheadRows_ = 0;

    redrawn_ = 0;
    stats_ = {};
    const SDL_Rect frame{0, 0, w, h};
    // The draws from `split` on go over the copy of the kept scene (none without one).
    size_t split = now_.size();
    // The first black over a scene shown without one: the window's surface holds that scene, and
    // what changed goes over it as it would without the black.
    const bool takeIn = kept && !whole && builtRows < 0 && !fills.empty() && lastFills_.empty();
    if (kept && !whole && builtRows < 0)
        split = chooseSplit(!fills.empty() && !takeIn, frame);
    else
        split_.settle();
    std::vector<SDL_Rect> damage = redrawScene(kept ? sceneRenderer_.get() : renderer, kept ? scene_.get() : target,
                                               whole, builtRows, frame, split);
    if (kept && !whole && builtRows < 0 && (split < now_.size() || held_ < last_.size() || takeIn)) {
        // The window's surface changes where the frames' draws differ, whatever the kept scene
        // holds of them; the draws over the copy widen that as they do the scene's.
        damage.clear();
        findDamage(last_, now_, damage);
        mergeRects(damage);
        const std::vector<DrawOp> over(now_.begin() + long(split), now_.end());
        widen(damage, over, target);
    }
    if (kept) showScene(renderer, target, fills, damage, frame, split, takeIn);
    if (comes && !comingNow.empty()) {
        bool aheadMade = false;
        if (keepLike(ahead_, aheadRenderer_, target, aheadMade)) {
            if (aheadMade || !wasComing) aheadRows_ = 0;
            // What is left of the frame's blending: the bands are costed as drawn, widened.
            const double budget = kScreensPerFrame * double(w) * double(h) - stats_.area;
            buildAhead(comingNow, std::max(0.0, budget));
        }
    }
    for (const SDL_Rect& r : damage) redrawn_ += (long long)r.w * r.h;
    last_.swap(now_);
    held_ = takeIn ? now_.size() : split;
    if (takeIn) split_.settle();
    lastFills_.swap(fills);
    damage_ = std::move(damage);
    lastTarget_ = target, lastW_ = target->w, lastH_ = target->h;
    valid_ = true;
    return !damage_.empty();
}

}  // namespace eng

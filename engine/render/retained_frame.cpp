/*
 * Keeps a frame's pixels in a render target with the draw list that made them, and blends again
 * only what a new list changes. An update fits the target, then tries to patch it if all rows are
 * valid and the list did not shrink; otherwise it redraws the damage within the valid rows and
 * adds rows below. Rows above validRows_ must match last_, so a path that draws also swaps the new
 * list in. The replays of one update share a Binding.
 */
#include "engine/render/retained_frame.h"

#include <algorithm>

#include "engine/render/damage.h"

namespace eng {

void RetainedFrame::replay(Binding& binding, const std::vector<DrawOp>& ops, const SDL_Rect& clip,
                           DrawStats& stats) const {
    SDL_Renderer* renderer = binding.renderer;
    if (renderer) {
        binding.bind();
        SDL_RenderSetClipRect(renderer, &clip);
    }
    for (const DrawOp& op : ops) {
        if (op.kind == DrawOp::Kind::Clear) {
            if (!renderer) continue;
            // Clearing ignores the clip rectangle; filling without blending sets the same pixels.
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderFillRect(renderer, nullptr);
            continue;
        }
        double area = blendedArea(op, clip);
        if (area <= 0) continue;
        stats.area += area;
        stats.pictures += op.drawsPicture();
        if (renderer) drawNow(renderer, op);
    }
    if (renderer) SDL_RenderSetClipRect(renderer, nullptr);
}

void RetainedFrame::fit(SDL_Renderer* renderer, int w, int h) {
    // Without a renderer a null target is normal; with one, creation failed and is tried again
    // here.
    if (w == w_ && h == h_ && renderer == owner_ && (!renderer || target_)) return;
    target_.reset();
    if (renderer) {
        target_.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h));
        if (target_) SDL_SetTextureBlendMode(target_.get(), SDL_BLENDMODE_NONE);
    }
    w_ = w, h_ = h, owner_ = renderer, validRows_ = 0;
}

bool RetainedFrame::patchHeld(Binding& binding, std::vector<DrawOp>& now, double budget, DrawStats& stats,
                              bool& changed) {
    // A pixel that no changed draw touches, before or now, was made by the same draws.
    const size_t held = last_.size();
    std::vector<SDL_Rect> damage, elsewise;
    for (size_t i = 0; i < held; ++i)
        if (!last_[i].sameAs(now[i])) {
            // Both boxes count: a draw that moved must vanish from its old place and appear in its
            // new one.
            for (const SDL_Rect* r : {&last_[i].bounds, &now[i].bounds})
                if (r->w > 0 && r->h > 0) damage.push_back(*r);
        }
    mergeRects(damage);
    const SDL_Rect frame{0, 0, w_, h_};
    // Held draws cost only inside the damage, added ones over the whole frame: an opening fade
    // that appends one fill to an unchanged list pays for that fill alone.
    double cost = blendedArea(now, frame, held), otherwise = 0;
    for (const SDL_Rect& r : damage) cost += blendedArea(now, r, 0, held);
    findDamage(last_, now, elsewise);
    mergeRects(elsewise);
    for (const SDL_Rect& r : elsewise) otherwise += blendedArea(now, r);
    if (cost > otherwise) return false;
    changed = false;
    if (damage.empty() && held == now.size()) return true;
    // last_ stays as it was, so the next update finds the same difference again.
    if (budget >= 0 && cost > budget) return true;  // in a later frame, or when shown
    // Added draws are replayed once, after the damage: included in each rectangle too, a
    // translucent one would blend twice there.
    std::vector<DrawOp> added(std::make_move_iterator(now.begin() + long(held)), std::make_move_iterator(now.end()));
    now.resize(held);
    for (const SDL_Rect& r : damage) replay(binding, now, r, stats);
    replay(binding, added, frame, stats);
    now.insert(now.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    last_.swap(now);
    changed = true;
    return true;
}

bool RetainedFrame::redrawHeld(Binding& binding, const std::vector<DrawOp>& now, double budget, DrawStats& stats) {
    if (validRows_ <= 0) return false;
    std::vector<SDL_Rect> damage = damageWithin(last_, now, SDL_Rect{0, 0, w_, validRows_});
    double cost = 0;
    for (const SDL_Rect& r : damage) cost += blendedArea(now, r);
    if (budget >= 0 && cost > budget) {
        // Too much at once: the rows from the first change on are drawn again band by band.
        for (const SDL_Rect& r : damage) validRows_ = std::min(validRows_, r.y);
        // With 300 valid rows and damage starting at rows 200 and 120, 120 stay valid and addRows
        // continues from there.
        return false;
    }
    for (const SDL_Rect& r : damage) replay(binding, now, r, stats);
    return !damage.empty();
}

bool RetainedFrame::addRows(Binding& binding, const std::vector<DrawOp>& now, double budget, DrawStats& stats) {
    int from = validRows_, to = from;
    if (budget < 0) {
        to = h_;
    } else {
        for (int step = 16; to < h_;) {
            int next = std::min(h_, to + step);
            // The whole band from `from` is measured, not just the new 16 rows; if the first 16
            // exceed the budget, none is added.
            if (blendedArea(now, SDL_Rect{0, from, w_, next - from}) > budget) break;
            to = next;
        }
    }
    if (to > from) replay(binding, now, SDL_Rect{0, from, w_, to - from}, stats);
    validRows_ = to;
    return to > from;
}

bool RetainedFrame::update(SDL_Renderer* renderer, SDL_Texture* screen, int w, int h, std::vector<DrawOp>& now,
                           double budget, DrawStats& stats) {
    fit(renderer, w, h);
    Binding binding{renderer, target_.get(), screen};
    bool changed = false;
    // patchHeld reads `now` at each index of last_, so a shorter list must not reach it.
    if (validRows_ >= h && now.size() >= last_.size() && patchHeld(binding, now, budget, stats, changed))
        return changed;
    // Where the draws changed within the rows already drawn; the rows below are drawn anyway.
    double before = stats.area;
    changed = redrawHeld(binding, now, budget, stats);
    // addRows stands left of || so that it runs even when redrawHeld drew; a negative budget means
    // no limit and passes unreduced.
    changed = addRows(binding, now, budget < 0 ? budget : budget - (stats.area - before), stats) || changed;
    last_.swap(now);
    return changed;
}

bool RetainedFrame::show(SDL_Renderer* renderer, SDL_Texture* screen) const {
    if (!renderer || !target_) return false;
    SDL_SetRenderTarget(renderer, screen);
    // This overwrites the screen's pixels, as fit() turned the target's blending off.
    return SDL_RenderCopy(renderer, target_.get(), nullptr, nullptr) == 0;
}

}  // namespace eng

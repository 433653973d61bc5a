#include "engine/render/retained_frame.h"

#include <algorithm>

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
        stats.pictures += op.kind == DrawOp::Kind::Picture || op.kind == DrawOp::Kind::Geometry;
        if (renderer) drawNow(renderer, op);
    }
    if (renderer) SDL_RenderSetClipRect(renderer, nullptr);
}

bool RetainedFrame::update(SDL_Renderer* renderer, SDL_Texture* screen, int w, int h, std::vector<DrawOp>& now,
                           double budget, DrawStats& stats) {
    if (w != w_ || h != h_ || renderer != owner_ || (renderer && !target_)) {
        target_.reset();
        if (renderer) {
            target_.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h));
            if (target_) SDL_SetTextureBlendMode(target_.get(), SDL_BLENDMODE_NONE);
        }
        w_ = w, h_ = h, owner_ = renderer, validRows_ = 0;
    }
    Binding binding{renderer, target_.get(), screen};
    const SDL_Rect frame{0, 0, w, h};
    auto costWithin = [&](const SDL_Rect& r, size_t from, size_t to) {
        double cost = 0;
        for (size_t i = from; i < to; ++i) cost += blendedArea(now[i], r);
        return cost;
    };
    if (validRows_ >= h && now.size() >= last_.size()) {
        // As many draws or more: where a draw of the held ones changed, they are drawn again;
        // those added go over the whole target. A pixel that no changed draw touches, before or
        // now, was made by the same draws. Unless redrawing where the draws differ, found as
        // below, blends less.
        const size_t held = last_.size();
        std::vector<SDL_Rect> damage, elsewise;
        for (size_t i = 0; i < held; ++i)
            if (!last_[i].sameAs(now[i])) {
                for (const SDL_Rect* r : {&last_[i].bounds, &now[i].bounds})
                    if (r->w > 0 && r->h > 0) damage.push_back(*r);
            }
        mergeRects(damage);
        double cost = costWithin(frame, held, now.size()), otherwise = 0;
        for (const SDL_Rect& r : damage) cost += costWithin(r, 0, held);
        findDamage(last_, now, elsewise);
        mergeRects(elsewise);
        for (const SDL_Rect& r : elsewise) otherwise += costWithin(r, 0, now.size());
        if (cost <= otherwise) {
            if (damage.empty() && held == now.size()) return false;
            if (budget >= 0 && cost > budget) return false;  // in a later frame, or when shown
            std::vector<DrawOp> added(std::make_move_iterator(now.begin() + long(held)),
                                      std::make_move_iterator(now.end()));
            now.resize(held);
            for (const SDL_Rect& r : damage) replay(binding, now, r, stats);
            replay(binding, added, frame, stats);
            now.insert(now.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
            last_.swap(now);
            return true;
        }
    }
    // Where the draws changed, within the rows already drawn; the rest are drawn below anyway.
    std::vector<SDL_Rect> damage;
    if (validRows_ > 0) {
        std::vector<SDL_Rect> changed;
        findDamage(last_, now, changed);
        const SDL_Rect valid{0, 0, w, validRows_};
        for (const SDL_Rect& r : changed)
            if (SDL_Rect in; SDL_IntersectRect(&r, &valid, &in)) damage.push_back(in);
        mergeRects(damage);
        double cost = 0;
        for (const SDL_Rect& r : damage) cost += costWithin(r, 0, now.size());
        if (budget >= 0 && cost > budget) {
            // Too much at once: the rows from the first change on are drawn again band by band.
            for (const SDL_Rect& r : damage) validRows_ = std::min(validRows_, r.y);
            damage.clear();
        }
    }
    double before = stats.area;
    for (const SDL_Rect& r : damage) replay(binding, now, r, stats);
    int from = validRows_, to = from;
    if (budget < 0) {
        to = h;
    } else {
        // Bands of rows while the blending they take stays within what is left of the budget.
        double left = budget - (stats.area - before);
        for (int step = 16; to < h;) {
            int next = std::min(h, to + step);
            if (costWithin(SDL_Rect{0, from, w, next - from}, 0, now.size()) > left) break;
            to = next;
        }
    }
    if (to > from) replay(binding, now, SDL_Rect{0, from, w, to - from}, stats);
    validRows_ = to;
    last_.swap(now);
    return !damage.empty() || to > from;
}

bool RetainedFrame::show(SDL_Renderer* renderer, SDL_Texture* screen) const {
    if (!renderer || !target_) return false;
    SDL_SetRenderTarget(renderer, screen);
    return SDL_RenderCopy(renderer, target_.get(), nullptr, nullptr) == 0;
}

}  // namespace eng

#include "engine/render/copy_split.h"

#include <algorithm>

#include "engine/render/damage.h"

namespace eng {

size_t CopySplit::choose(const std::vector<DrawOp>& now, const std::vector<DrawOp>& last, bool settle,
                         const SDL_Rect& frame, const Cost& cost) {
    for (auto& split : splits_) --split.second;
    splits_.erase(std::remove_if(splits_.begin(), splits_.end(), [](const auto& split) { return split.second <= 0; }),
                  splits_.end());
    size_t head = 0;
    while (head < now.size() && head < last.size() && now[head].sameAs(last[head])) ++head;
    // Sharing no more than the clearing with the last frame, this is another scene.
    if (head <= 1 || settle) {
        splits_.clear();
    } else if (head < now.size() || head < last.size()) {
        size_t best = cheapest(now, last, head, frame, cost);
        if (best < now.size()) splits_.push_back({best, kRestingFrames});
    }
    size_t at = now.size();
    for (const auto& held : splits_) at = std::min(at, held.first);
    return at;
}

size_t CopySplit::cheapest(const std::vector<DrawOp>& now, const std::vector<DrawOp>& last, size_t head,
                           const SDL_Rect& frame, const Cost& cost) {
    auto costOf = [&](const SDL_Rect& r) {
        double area = 0;
        for (const DrawOp& op : now) area += cost(op, r);
        return area;
    };
    std::vector<double> above(now.size() + 1, 0.0);
    for (size_t i = now.size(); i-- > 0;) above[i] = above[i + 1] + cost(now[i], frame);
    // The draws both frames have are compared pairwise; a split may fall at any that changed, or
    // where the draws one frame has more begin. So a small draw changing low in the frame (a tint
    // going along a row of icons) while pictures are added at the top does not put everything
    // between them over the copy, which would all come back into the kept frame at once, with
    // the black, when a fade begins.
    const size_t common = std::min(now.size(), last.size());
    std::vector<size_t> changed;
    for (size_t i = head; i < common; ++i)
        if (!now[i].sameAs(last[i])) changed.push_back(i);
    auto again = [&](size_t i) {
        SDL_Rect r;
        SDL_UnionRect(&now[i].bounds, &last[i].bounds, &r);
        return costOf(r);
    };
    double bestCost = 0;
    if (now.size() == last.size()) {
        for (size_t c : changed) bestCost += again(c);
    } else {
        std::vector<SDL_Rect> damage;
        findDamage(last, now, damage);
        mergeRects(damage);
        for (const SDL_Rect& r : damage) bestCost += costOf(r);
        if (common < now.size()) changed.push_back(common);
    }
    size_t best = now.size();
    double below = 0;
    for (size_t c : changed) {
        if (below + above[c] < bestCost) best = c, bestCost = below + above[c];
        if (c < common) below += again(c);
    }
    return best;
}

}  // namespace eng

#include "engine/render/damage.h"

#include <algorithm>

namespace eng {

void mergeRects(std::vector<SDL_Rect>& rects) {
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < rects.size() && !joined; ++i)
            for (size_t j = i + 1; j < rects.size() && !joined; ++j)
                if (overlaps(rects[i], rects[j])) {
                    SDL_UnionRect(&rects[i], &rects[j], &rects[i]);
                    rects.erase(rects.begin() + long(j));
                    joined = true;
                }
    }
    if (rects.size() > 12) {
        for (size_t i = 1; i < rects.size(); ++i) SDL_UnionRect(&rects[0], &rects[i], &rects[0]);
        rects.resize(1);
    }
}

namespace {
void add(std::vector<SDL_Rect>& rects, const SDL_Rect& r) {
    if (r.w > 0 && r.h > 0) rects.push_back(r);
}

}  // namespace

// Where two frames' draws differ. Draws the two share at the start and at the end are the same
// in both; between them, draws are compared pairwise when both frames have as many, and
// otherwise all of them count. A pixel that no differing draw touches is made by the same draws
// in the same order in both frames, so it is already right.
void findDamage(const std::vector<DrawOp>& before, const std::vector<DrawOp>& now, std::vector<SDL_Rect>& rects) {
    size_t n = std::min(before.size(), now.size()), head = 0, tail = 0;
    while (head < n && before[head].sameAs(now[head])) ++head;
    while (tail < n - head && before[before.size() - 1 - tail].sameAs(now[now.size() - 1 - tail])) ++tail;
    size_t endBefore = before.size() - tail, endNow = now.size() - tail;
    if (endBefore - head == endNow - head) {
        for (size_t i = head; i < endNow; ++i)
            if (!before[i].sameAs(now[i])) add(rects, before[i].bounds), add(rects, now[i].bounds);
    } else {
        // Draws added or taken away: every draw between the shared ends counts, or, when that
        // covers more, the draws compared pairwise from the start and the longer frame's extra ones.
        std::vector<SDL_Rect> middle, pairwise;
        for (size_t i = head; i < endBefore; ++i) add(middle, before[i].bounds);
        for (size_t i = head; i < endNow; ++i) add(middle, now[i].bounds);
        for (size_t i = head; i < n; ++i)
            if (!before[i].sameAs(now[i])) add(pairwise, before[i].bounds), add(pairwise, now[i].bounds);
        const auto& longer = before.size() > now.size() ? before : now;
        for (size_t i = n; i < longer.size(); ++i) add(pairwise, longer[i].bounds);
        auto area = [](const std::vector<SDL_Rect>& v) {
            double a = 0;
            for (const SDL_Rect& r : v) a += double(r.w) * double(r.h);
            return a;
        };
        const auto& chosen = area(pairwise) < area(middle) ? pairwise : middle;
        rects.insert(rects.end(), chosen.begin(), chosen.end());
    }
}

std::vector<SDL_Rect> damageWithin(const std::vector<DrawOp>& before, const std::vector<DrawOp>& now,
                                   const SDL_Rect& within) {
    std::vector<SDL_Rect> changed, damage;
    findDamage(before, now, changed);
    for (const SDL_Rect& r : changed)
        if (SDL_Rect in; SDL_IntersectRect(&r, &within, &in)) damage.push_back(in);
    mergeRects(damage);
    return damage;
}

}  // namespace eng

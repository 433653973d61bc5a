// Where a frame's draws split between its kept frame and what is drawn again over the kept
// frame's copy every frame: for a few frames a draw that changed, with those above it, since what
// animates now is likely to go on animating (the kept frame takes it again once it rests).
#pragma once

#include <SDL.h>

#include <functional>
#include <utility>
#include <vector>

#include "engine/render/draw_op.h"

namespace eng {

class CopySplit {
public:
    // What drawing `op` within a rectangle costs the painter.
    using Cost = std::function<double(const DrawOp& op, const SDL_Rect& within)>;

    // Ages the splits chosen lately and chooses one for how `now` changed from `last`, unless
    // `settle` (another scene, or a fade: whatever changed lately goes back into the kept frame
    // at once, and stays there). The lowest split that holds (now.size(): none).
    size_t choose(const std::vector<DrawOp>& now, const std::vector<DrawOp>& last, bool settle, const SDL_Rect& frame,
                  const Cost& cost);
    // Nothing goes over the copy until draws change again.
    void settle() { splits_.clear(); }

private:
    // The changed draw, or the first of those `last` did not have, from which on drawing over the
    // copy, and redrawing below it where draws changed, costs least (now.size(): none); the first
    // `head` draws are the same in both.
    static size_t cheapest(const std::vector<DrawOp>& now, const std::vector<DrawOp>& last, size_t head,
                           const SDL_Rect& frame, const Cost& cost);

    // Each split with the frames it still holds, even when a later frame's change lies higher.
    std::vector<std::pair<size_t, int>> splits_;
    static constexpr int kRestingFrames = 8;
};

}  // namespace eng

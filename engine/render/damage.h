// Where two frames' draws differ: the rectangles a painter draws again so that its kept frame
// shows the new frame, pixel for pixel.
#pragma once

#include <SDL.h>

#include <vector>

#include "engine/render/draw_op.h"

namespace eng {

// Where two frames' draws differ, as rectangles (each draw's bounds), added to `rects`.
void findDamage(const std::vector<DrawOp>& before, const std::vector<DrawOp>& now, std::vector<SDL_Rect>& rects);
// Joins rectangles that overlap until none do; past a handful, one box holds them all.
void mergeRects(std::vector<SDL_Rect>& rects);
// Where the draws differ within `within` (the rows a kept frame holds), merged.
std::vector<SDL_Rect> damageWithin(const std::vector<DrawOp>& before, const std::vector<DrawOp>& now,
                                   const SDL_Rect& within);

inline bool inside(const SDL_Rect& inner, const SDL_Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

inline bool overlaps(const SDL_Rect& a, const SDL_Rect& b) {
    return SDL_HasIntersection(&a, &b) == SDL_TRUE;
}

}  // namespace eng

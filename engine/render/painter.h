// What the frame painter's two ways of keeping a frame have in common: each records a frame's
// draws, draws again only where they changed, and tells what that cost.
#pragma once

#include <SDL.h>

#include <functional>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/render/draw_op.h"

namespace eng {

class RenderContext;

class Painter {
public:
    using Draw = std::function<void(RenderContext&)>;
    // Draws the scene coming behind a fade, or nothing while it is not ready; false when none comes.
    using Coming = std::function<bool(RenderContext&)>;
    // At most this many screens of blending a frame, the scene built ahead included.
    static constexpr double kScreensPerFrame = 2.0;

    Painter() = default;
    virtual ~Painter() = default;
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Draws a frame of w x h pixels (`target`: the surface the software renderer draws into, or
    // null); false when nothing changed since the last frame, so there is nothing to present.
    virtual bool paint(SDL_Renderer* renderer, SDL_Surface* target, int w, int h, Size design, const Draw& draw,
                       const Coming& coming) = 0;
    // The kept pixels can no longer be trusted (the window was resized or uncovered).
    virtual void forget() = 0;

    const DrawStats& lastStats() const { return stats_; }
    long long lastRedrawnPixels() const { return redrawn_; }
    const std::vector<SDL_Rect>& lastRedrawn() const { return damage_; }
    // The last frame's draws of the scene as recorded, where the painter keeps them.
    virtual const std::vector<DrawOp>& lastDraws() const { return noDraws_; }

protected:
    DrawStats stats_;
    long long redrawn_ = 0;
    std::vector<SDL_Rect> damage_;

private:
    static inline const std::vector<DrawOp> noDraws_;
};

// Moves the draws over the whole frame (a fade's black) from the end of `ops` to `into`.
void takeFills(std::vector<DrawOp>& ops, std::vector<DrawOp>& into);

}  // namespace eng

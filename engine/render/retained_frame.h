// A scene's frame kept on the GPU between frames, so that a GPU renderer blends again only where
// the draws changed, as the software renderer's painter does in the window's surface. The scene is
// drawn into a render target, clipped to the rectangles where its draws differ from the last
// frame's (a GPU's clipping only drops pixels, so any part of a draw is exactly that part of the
// whole), and the target is copied to the screen unblended. The scene coming in behind a fade is
// drawn into a second target a band at a time while the old scene darkens, so no frame pays for
// a whole scene at once. A context without a renderer only counts, the same way.
#pragma once

#include <SDL.h>

#include <vector>

#include "engine/assets/sdl_handles.h"
#include "engine/render/draw_op.h"

namespace eng {

class RetainedFrame {
public:
    // Rows [0, validRows) of the target hold the pixels of `last`; the rest must be drawn.
    void invalidate() { validRows_ = 0; }
    bool complete() const { return validRows_ >= h_; }
    // Brings the target up to `now` where it is valid and adds rows below it within `budget`
    // pixels of blending (all rows when negative); what it blended is added to `stats`. False when
    // the target already held `now`.
    // `screen` is where the renderer draws otherwise (null: its window).
    bool update(SDL_Renderer* renderer, SDL_Texture* screen, int w, int h, std::vector<DrawOp>& now, double budget,
                DrawStats& stats);
    // Copies the target to the screen; false when there is no target to copy.
    bool show(SDL_Renderer* renderer, SDL_Texture* screen) const;
    // The draws the target holds.
    const std::vector<DrawOp>& ops() const { return last_; }

private:
    // The target, set on the renderer at the first replay of an update and the screen put back at
    // its end. SDL's GL renderers check the framebuffer each time a target is set, which waits for
    // the GPU, so it is done once a frame however many rectangles are drawn again. (The page's SDL
    // is built to check a target once only, scripts/web_deps/.)
    struct Binding {
        SDL_Renderer* renderer;
        SDL_Texture *target, *screen;
        bool bound = false;
        void bind() {
            if (renderer && !bound) SDL_SetRenderTarget(renderer, target), bound = true;
        }
        ~Binding() {
            if (bound) SDL_SetRenderTarget(renderer, screen);
        }
    };
    void replay(Binding& binding, const std::vector<DrawOp>& ops, const SDL_Rect& clip, DrawStats& stats) const;
    // Makes the target again when the size or the renderer changed; it then holds nothing.
    void fit(SDL_Renderer* renderer, int w, int h);
    // With the whole target held and as many draws or more: redraws where the held draws changed
    // and adds the others over the whole target, when that blends less than redrawing where the
    // frames differ. False when that is not the cheaper way; `changed` says whether it drew.
    bool patchHeld(Binding& binding, std::vector<DrawOp>& now, double budget, DrawStats& stats, bool& changed);
    // Redraws where the draws changed within the rows held, or, when that costs more than
    // `budget`, gives those rows up from the first change on. True when it drew.
    bool redrawHeld(Binding& binding, const std::vector<DrawOp>& now, double budget, DrawStats& stats);
    // Draws bands of rows below those held while they cost at most `budget` (all when negative).
    bool addRows(Binding& binding, const std::vector<DrawOp>& now, double budget, DrawStats& stats);

    GpuTexturePtr target_;
    SDL_Renderer* owner_ = nullptr;
    int w_ = 0, h_ = 0, validRows_ = 0;
    std::vector<DrawOp> last_;
};

}  // namespace eng

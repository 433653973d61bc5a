// Draws frames without redrawing what has not changed. Each frame's draws are recorded first,
// compared with the last frame's (damage.h), and only the rectangles where the two differ are
// drawn again; a frame equal to the last one is not drawn or presented at all. The result is the
// same frame, pixel for pixel, as drawing everything again. Which painter keeps the frame is
// chosen once per renderer: SDL's software renderer keeps it in the window's surface
// (soft_painter.h), a GPU renderer that can draw into textures in a render target
// (gpu_painter.h).
#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/render/painter.h"

namespace eng {

class FramePainter {
public:
    FramePainter();
    ~FramePainter();
    FramePainter(const FramePainter&) = delete;
    FramePainter& operator=(const FramePainter&) = delete;

    // True for SDL's software renderer, whose target keeps its pixels from frame to frame.
    static bool canRetain(SDL_Renderer* renderer) { return isSoftwareRenderer(renderer); }

    using Draw = Painter::Draw;
    using Coming = Painter::Coming;
    // Draws a frame: `draw` issues it through the context it is given. With `target` (the
    // surface the software renderer draws into) only what changed is drawn; a GPU renderer that
    // can draw into textures keeps the frame in one and blends again only what changed, and
    // `coming` (when given) draws the scene a fade will show next, built ahead a band a frame; a
    // trailing fade over the whole frame is blended over the copy. Returns false when nothing
    // changed since the last frame, so there is nothing to present.
    bool paint(SDL_Renderer* renderer, SDL_Surface* target, Size design, const Draw& draw, const Coming& coming = {});
    // The same for a GPU renderer of the given size, without one: counts what it would draw.
    bool count(int width, int height, Size design, const Draw& draw, const Coming& coming = {});
    // The target's pixels can no longer be trusted (the window was resized or uncovered).
    void forget();
    // What the last frame blended (pixels, within what changed) and copied (the kept frame to the
    // screen), and how many draws of pictures it made.
    const DrawStats& lastStats() const;
    // The last frame's figures as a trace line: blended and copied area in screens of w x h.
    void traceLast(int w, int h) const;
    // At most this many screens of blending a frame, the scene built ahead included.
    static constexpr double kScreensPerFrame = Painter::kScreensPerFrame;
    // How many pixels the last frame drew again (its whole area for a full frame); for tests and
    // benchmarks.
    long long lastRedrawnPixels() const { return painter_ ? painter_->lastRedrawnPixels() : 0; }
    // Software renderer: the rectangles of the window's surface the last frame drew again, the
    // only ones the screen needs again.
    const std::vector<SDL_Rect>& lastRedrawn() const;
    // Software renderer: the last frame's draws of the scene as recorded (a fade's fills apart),
    // for a test that explains a frame which came out wrong.
    const std::vector<DrawOp>& lastDraws() const;

private:
    // The painter for `renderer`, chosen when the renderer changes (null: counting).
    Painter& painterFor(SDL_Renderer* renderer);

    std::unique_ptr<Painter> painter_;
    SDL_Renderer* renderer_ = nullptr;
    bool onGpu_ = false;
};

}  // namespace eng

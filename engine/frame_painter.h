// Draws frames with SDL's software renderer without redrawing what has not changed. Each frame's
// draws are recorded first, compared with the last frame's, and only the rectangles where the
// two differ are drawn again; a frame equal to the last one is not drawn or presented at all.
// Stretched pictures are blended by our own code (soft_blit.h), which gives SDL's pixels in any
// part of a picture; the draws SDL cannot redraw in part exactly (triangles, which SDL may turn
// into stretched copies) widen their rectangle to take them whole. The result is the same
// frame, pixel for pixel, as drawing everything again. Other renderers draw every frame whole.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/geometry.h"

namespace eng {

class RenderContext;
class Texture;

// One draw of a frame, in pixels, as RenderContext hands it to SDL.
struct DrawOp {
    enum class Kind : uint8_t { Clear, Picture, Geometry, Fill };
    Kind kind = Kind::Clear;
    Texture* texture = nullptr;  // valid only in the frame that recorded it
    uint64_t textureSerial = 0, textureVersion = 0;
    SDL_Rect src{0, 0, 0, 0};   // Picture: the picture's pixels
    SDL_FRect dst{0, 0, 0, 0};  // Picture: whole pixels of the frame
    int flip = 0;
    SDL_Color color{255, 255, 255, 255};  // tint and opacity; Fill: black and its opacity
    bool additive = false;
    bool quad = false;  // Geometry: four corners drawn as two indexed triangles
    std::vector<SDL_Vertex> vertices;
    SDL_Rect bounds{0, 0, 0, 0};  // every pixel the draw may touch

    bool sameAs(const DrawOp& other) const;
};

// Sends one draw to SDL, as drawn without a painter.
void drawNow(SDL_Renderer* renderer, const DrawOp& op);

class FramePainter {
public:
    // True for SDL's software renderer, whose target keeps its pixels from frame to frame.
    static bool canRetain(SDL_Renderer* renderer);

    // Draws a frame: `draw` issues it through the context it is given. With `target` (the
    // surface the software renderer draws into) only what changed is drawn; without, all of it.
    // Returns false when nothing changed since the last frame, so there is nothing to present.
    bool paint(SDL_Renderer* renderer, SDL_Surface* target, Size design,
               const std::function<void(RenderContext&)>& draw);
    // The target's pixels can no longer be trusted (the window was resized or uncovered).
    void forget() { valid_ = false; }
    // How many pixels the last frame drew again (its whole area for a full frame); for tests and
    // benchmarks.
    long long lastRedrawnPixels() const { return redrawn_; }

private:
    bool ownBlend(const DrawOp& op, SDL_Surface* target) const;
    bool cuttable(const DrawOp& op, SDL_Surface* target) const;
    void replay(SDL_Renderer* renderer, SDL_Surface* target, const SDL_Rect* area);

    std::vector<DrawOp> last_, now_;
    SDL_Surface* lastTarget_ = nullptr;
    int lastW_ = 0, lastH_ = 0;
    bool valid_ = false;
    bool nearest_ = true;  // SDL samples stretched pictures by the nearest pixel
    long long redrawn_ = 0;
};

}  // namespace eng

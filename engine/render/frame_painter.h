// Draws frames without redrawing what has not changed. Each frame's draws are recorded first,
// compared with the last frame's, and only the rectangles where the two differ are drawn again; a
// frame equal to the last one is not drawn or presented at all. With SDL's software renderer the
// window's surface keeps the frame: stretched pictures are blended by our own code (soft_blit.h),
// which gives SDL's pixels in any part of a picture, and the draws SDL cannot redraw in part
// exactly (triangles, which SDL may turn into stretched copies) widen their rectangle to take
// them whole. GPU renderers keep it in a render target (retained_frame.h). The result is the
// same frame, pixel for pixel, as drawing everything again.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/assets/sdl_handles.h"
#include "engine/base/geometry.h"
#include "engine/render/renderer.h"

namespace eng {

class RenderContext;
class RetainedFrame;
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
    SDL_Rect trim{0, 0, 0, 0};    // Picture: when not empty, the only pixels drawn (the rest sample clear pixels)

    bool sameAs(const DrawOp& other) const;
};

// Sends one draw to SDL, as drawn without a painter.
void drawNow(SDL_Renderer* renderer, const DrawOp& op);
// Narrows a picture's draw (bounds and trim) to the pixels whose samples fall in the part of the
// picture that is not clear: the others would blend nothing. False when none are left, so the
// draw can go.
bool trimToOpaque(DrawOp& op);
// The pixels of `clip` that the draw blends: its rectangle there, or its triangles' own area where
// that is less; none for a clear, which blends nothing.
double blendedArea(const DrawOp& op, const SDL_Rect& clip);
// Where two frames' draws differ, as rectangles that do not overlap (each draw's bounds).
void findDamage(const std::vector<DrawOp>& before, const std::vector<DrawOp>& now, std::vector<SDL_Rect>& rects);
void mergeRects(std::vector<SDL_Rect>& rects);

class FramePainter {
public:
    FramePainter();
    ~FramePainter();
    FramePainter(const FramePainter&) = delete;
    FramePainter& operator=(const FramePainter&) = delete;

    // True for SDL's software renderer, whose target keeps its pixels from frame to frame.
    static bool canRetain(SDL_Renderer* renderer);

    using Draw = std::function<void(RenderContext&)>;
    // Draws the scene coming behind a fade, or nothing while it is not ready; false when none comes.
    using Coming = std::function<bool(RenderContext&)>;
    // Draws a frame: `draw` issues it through the context it is given. With `target` (the
    // surface the software renderer draws into) only what changed is drawn; a GPU renderer that
    // can draw into textures keeps the frame in one (retained_frame.h) and blends again only what
    // changed, and `coming` (when given) draws the scene a fade will show next, built ahead a
    // band a frame; a trailing fade over the whole frame is blended over the copy. Returns false
    // when nothing changed since the last frame, so there is nothing to present.
    bool paint(SDL_Renderer* renderer, SDL_Surface* target, Size design, const Draw& draw, const Coming& coming = {});
    // The same for a GPU renderer of the given size, without one: counts what it would draw.
    bool count(int width, int height, Size design, const Draw& draw, const Coming& coming = {});
    // The target's pixels can no longer be trusted (the window was resized or uncovered).
    void forget();
    // What the last frame blended (pixels, within what changed) and copied (the kept frame to the
    // screen), and how many draws of pictures it made.
    const DrawStats& lastStats() const { return stats_; }
    // The last frame's figures as a trace line: blended and copied area in screens of w x h.
    void traceLast(int w, int h) const;
    // At most this many screens of blending a frame, the scene built ahead included.
    static constexpr double kScreensPerFrame = 2.0;
    // How many pixels the last frame drew again (its whole area for a full frame); for tests and
    // benchmarks.
    long long lastRedrawnPixels() const { return redrawn_; }
    // Software renderer: the rectangles of the window's surface the last frame drew again, the
    // only ones the screen needs again.
    const std::vector<SDL_Rect>& lastRedrawn() const { return damage_; }
    // Software renderer: the last frame's draws of the scene as recorded (a fade's fills apart),
    // for a test that explains a frame which came out wrong.
    const std::vector<DrawOp>& lastDraws() const { return last_; }

private:
    bool paintRetained(SDL_Renderer* renderer, int w, int h, Size design, const Draw& draw, const Coming& coming);
    bool ownBlend(const DrawOp& op, SDL_Surface* target) const;
    bool cuttable(const DrawOp& op, SDL_Surface* target) const;
    void replay(SDL_Renderer* renderer, SDL_Surface* target, const std::vector<DrawOp>& ops, const SDL_Rect* area);
    // Makes a kept surface (and its renderer) like the target when it is not; `made` says it was
    // made now, empty.
    static bool keepLike(SurfacePtr& surface, RendererPtr& drawer, const SDL_Surface* target, bool& made);
    void widen(std::vector<SDL_Rect>& rects, const std::vector<DrawOp>& ops, SDL_Surface* surface) const;
    void buildAhead(const std::vector<DrawOp>& ops, double budget);

    std::vector<DrawOp> last_, now_;
    // Software renderer: the scene, kept in a surface of its own and drawn by a renderer of its
    // own; the window's surface takes what changed in it, and under a fade through black a copy of
    // it with the black blended over the whole. So a fade's frame redraws only what changed in the
    // scene, not every picture.
    SurfacePtr scene_;
    RendererPtr sceneRenderer_;
    std::vector<DrawOp> lastFills_;
    bool keptScene_ = false;  // the last frame's scene is in scene_
    // The scene coming behind a fade: rows [0, aheadRows_) of ahead_ hold aheadLast_.
    SurfacePtr ahead_;
    RendererPtr aheadRenderer_;
    std::vector<DrawOp> aheadLast_;
    int aheadRows_ = 0;
    bool aheadActive_ = false;
    // Software renderer: at most this many screens of blending a frame go to building ahead.
    static constexpr double kAheadScreens = 1.0;
    SDL_Surface* lastTarget_ = nullptr;
    int lastW_ = 0, lastH_ = 0;
    bool valid_ = false;
    bool nearest_ = true;  // SDL samples stretched pictures by the nearest pixel
    long long redrawn_ = 0;
    std::vector<SDL_Rect> damage_;
    DrawStats stats_;
    // GPU renderers: the shown scene's kept frame, and the one being built behind a fade.
    std::unique_ptr<RetainedFrame> shown_, coming_;
    bool comingActive_ = false;
    std::vector<DrawOp> comingNow_, comingWhole_, post_, lastPost_, lastWhole_;
    // The first draw that changed lately, and for how many frames more it stays out of the kept frame.
    size_t hot_ = 0;
    int hotFrames_ = 0;
    static constexpr int kRestingFrames = 8;
};

}  // namespace eng

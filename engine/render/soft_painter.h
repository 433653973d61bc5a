// The frame painter of SDL's software renderer, whose window surface keeps its pixels from frame
// to frame: only the rectangles where the draws changed are drawn again. Stretched pictures are
// blended by our own code (soft_blit.h), which gives SDL's pixels in any part of a picture, and
// the draws SDL cannot redraw in part exactly (triangles, which SDL may turn into stretched
// copies) widen their rectangle to take them whole. The scene is kept in a surface of its own, so
// that under a fade through black the window's surface takes a copy with the black blended over
// it, and the scene a fade leads to is built ahead in another surface while the old one darkens.
#pragma once

#include <utility>
#include <vector>

#include "engine/assets/sdl_handles.h"
#include "engine/render/copy_split.h"
#include "engine/render/painter.h"

namespace eng {

class SoftPainter : public Painter {
public:
    bool paint(SDL_Renderer* renderer, SDL_Surface* target, int w, int h, Size design, const Draw& draw,
               const Coming& coming) override;
    void forget() override;
    const std::vector<DrawOp>& lastDraws() const override { return last_; }

private:
    // Without a surface to keep: the frame is drawn whole.
    bool drawWhole(SDL_Renderer* renderer, int w, int h, Size design, const Draw& draw);
    // The first frame, drawn whole into the target, with no scene kept yet.
    bool drawFirst(SDL_Renderer* renderer, SDL_Surface* target, int w, int h, Size design, const Draw& draw);
    // Brings the kept scene's surface to the target's kind; false when there is none to keep the
    // scene in, and then the fade goes into `now_` as a draw like the others. Sets `whole` when
    // the surface holds nothing to start from.
    bool keepScene(SDL_Surface* target, std::vector<DrawOp>& fills, bool& whole);
    // After a fade's turn, the scene built ahead becomes the kept scene: the rows it holds, or -1.
    int turnToAhead(bool comes, bool whole);
    // The rectangles of the scene drawn again (all of it when `whole`), drawn.
    // The kept scene holds the draws before `split`.
    std::vector<SDL_Rect> redrawScene(SDL_Renderer* renderer, SDL_Surface* scene, bool whole, int builtRows,
                                      const SDL_Rect& frame, size_t split);
    // The window's surface takes what changed from the kept scene, the draws from `split` on over
    // it, and the fade over them; with `takeIn`, the kept scene takes the whole frame from the
    // window's surface before the fade goes over it.
    void showScene(SDL_Renderer* renderer, SDL_Surface* target, const std::vector<DrawOp>& fills,
                   std::vector<SDL_Rect>& damage, const SDL_Rect& frame, size_t split, bool takeIn);
    // The draws from which on the frame goes over the copy of the kept scene (now_.size(): none).
    size_t chooseSplit(bool fading, const SDL_Rect& frame);
    bool ownBlend(const DrawOp& op, SDL_Surface* target) const;
    bool cuttable(const DrawOp& op, SDL_Surface* target) const;
    void replay(SDL_Renderer* renderer, SDL_Surface* target, const std::vector<DrawOp>& ops, const SDL_Rect* area);
    // What `op` blends within `clip` drawn into `target`; `plain` adds the pixels it passes over
    // without blending.
    double blended(const DrawOp& op, const SDL_Rect& clip, SDL_Surface* target, double* plain = nullptr) const;
    // What the draws from `from` on blend within the rectangles.
    double blended(const std::vector<DrawOp>& ops, const std::vector<SDL_Rect>& rects, SDL_Surface* target,
                   size_t from = 0) const;
    // Makes a kept surface (and its renderer) like the target when it is not; `made` says it was
    // made now, empty.
    static bool keepLike(SurfacePtr& surface, RendererPtr& drawer, const SDL_Surface* target, bool& made);
    void widen(std::vector<SDL_Rect>& rects, const std::vector<DrawOp>& ops, SDL_Surface* surface) const;
    void buildAhead(const std::vector<DrawOp>& ops, double budget);

    std::vector<DrawOp> last_, now_;
    // The scene, kept in a surface of its own and drawn by a renderer of its own.
    SurfacePtr scene_;
    RendererPtr sceneRenderer_;
    std::vector<DrawOp> lastFills_;
    // The kept scene holds last_'s first held_ draws; the rest went over its copy.
    size_t held_ = 0;
    CopySplit split_;
    bool keptScene_ = false;  // the last frame's scene is in scene_
    // The scene coming behind a fade: rows [0, aheadRows_) of ahead_ hold aheadLast_.
    SurfacePtr ahead_;
    RendererPtr aheadRenderer_;
    std::vector<DrawOp> aheadLast_;
    int aheadRows_ = 0;
    bool aheadActive_ = false;
    SDL_Surface* lastTarget_ = nullptr;
    int lastW_ = 0, lastH_ = 0;
    bool valid_ = false;
    bool nearest_ = true;  // SDL samples stretched pictures by the nearest pixel
};

}  // namespace eng

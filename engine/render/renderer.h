// Drawing of the scene graph with SDL_Renderer: an unrotated picture is one rectangle copy, any
// other a textured quad, so rotation, separate x and y scale, tint and opacity need no special
// case. Design points map to pixels with the exact-fit factors (pixel size over design size), or
// by the fit the director asks for (view_fit.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/sdl_handles.h"
#include "engine/base/geometry.h"
#include "engine/base/view_fit.h"
#include "engine/render/draw_op.h"

struct SDL_Vertex;

namespace eng {

class Texture;

class RenderContext {
public:
    // A context without a renderer draws nothing and only counts, as a GPU renderer would draw.
    RenderContext(SDL_Renderer* renderer, int pixelWidth, int pixelHeight, Size design);
    ~RenderContext();
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    SDL_Renderer* sdl() const { return renderer_; }
    int pixelWidth() const { return w_; }
    int pixelHeight() const { return h_; }
    float scaleX() const { return view_.scaleX; }
    float scaleY() const { return view_.scaleY; }
    Vec2 toPixels(Vec2 design) const { return view_.toScreen(design); }
    // Lays the design space over the pixels by the fit, from the next draw on.
    void fitTo(Fit fit);
    const ViewFit& view() const { return view_; }

    // Clears the frame; the frame's first picture after it is the backdrop of its margins.
    void clear();
    void fillBlack(float alpha);
    // Where a kept shape leaves margins, fills them with the scene continued: the outer band of
    // its first picture (the background) mirrored outward from each edge, band after band, a
    // little darker, so the picture runs on without a seam and the play area still stands out.
    // Drawn over anything of the scene's that lies beyond the design space. No margins, nothing.
    void fillMargins();
    // Draws the part src (picture pixels, origin top-left) over the local rectangle, placed by world.
    void drawTexture(Texture& texture, const Rect& src, const Affine& world, const Rect& local, Color3B tint,
                     float opacity);
    // One batched call for many triangles of one picture (vertices already in pixels).
    void drawTriangles(Texture* texture, const std::vector<SDL_Vertex>& vertices, bool additive);

    size_t drawCalls() const { return drawCalls_; }
    // Everything drawn through this context so far.
    const DrawStats& stats() const { return stats_; }
    // The frames this context draws, in screens of its size.
    double screens() const { return stats_.area / (double(w_) * double(h_)); }
    // GPU renderers draw only the part of a picture that is not clear (with a pixel of margin,
    // so filtering at its edge reads what it read before): the same pixels, far less blending.
    // SDL's software renderer draws pictures whole, as its sampling of a part would differ.
    bool trimsPictures() const { return trim_; }
    void setTrimsPictures(bool on) { trim_ = on; }
    // A frame drawn ahead of its showing (the scene behind a fade): a node whose drawing would do
    // its work at once stops it there, and what follows is not drawn either (it is drawn when shown).
    void setAhead(bool on) { ahead_ = on; }
    bool isAhead() const { return ahead_; }
    void stopHere() { stopped_ = true; }
    // Draws go into `list` instead of to SDL (a painter compares and draws them later); null
    // draws at once again.
    void recordInto(std::vector<DrawOp>* list) { record_ = list; }

private:
    void submit(DrawOp&& op);

    SDL_Renderer* renderer_;
    std::vector<DrawOp>* record_ = nullptr;
    int w_, h_;
    Size design_;
    ViewFit view_;
    bool backdropOpen_ = false;
    std::unique_ptr<DrawOp> backdrop_;  // copied from the frame's first picture
    size_t drawCalls_ = 0;
    DrawStats stats_;
    bool trim_;
    bool ahead_ = false, stopped_ = false;
};

// An off-screen frame for headless play and screenshots, drawn by SDL's software renderer.
class OffscreenFrame {
public:
    OffscreenFrame(int width, int height);
    // GPU copies made for this renderer go first.
    ~OffscreenFrame();
    OffscreenFrame(const OffscreenFrame&) = delete;
    OffscreenFrame& operator=(const OffscreenFrame&) = delete;
    bool ok() const { return renderer_ != nullptr; }
    SDL_Renderer* renderer() const { return renderer_.get(); }
    SDL_Surface* surface() const { return surface_.get(); }
    int width() const { return w_; }
    int height() const { return h_; }
    // Writes the frame as PNG; false, with the reason in `why`, when the file could not be written.
    bool savePng(const std::string& path, std::string& why) const;

private:
    // Declared in this order so the renderer goes before the surface it draws into.
    SurfacePtr surface_;
    RendererPtr renderer_;
    int w_, h_;
};

}  // namespace eng

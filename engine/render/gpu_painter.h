// The frame painter of GPU renderers: the scene's frame is kept in a render target
// (retained_frame.h) and blended again only where its draws changed; what moves every frame (a
// fade's black, particles, a draw that changed lately) goes over the copy of it. The scene a fade
// leads to is built in a second target a band at a time while the old one darkens. Without a
// renderer it only counts, as a GPU renderer would draw.
#pragma once

#include <utility>
#include <vector>

#include "engine/render/copy_split.h"
#include "engine/render/painter.h"
#include "engine/render/retained_frame.h"

namespace eng {

class GpuPainter : public Painter {
public:
    bool paint(SDL_Renderer* renderer, SDL_Surface* target, int w, int h, Size design, const Draw& draw,
               const Coming& coming) override;
    void forget() override;

private:
    // Records the frame into now_ and the scene coming behind a fade into comingNow_; true when
    // one comes.
    bool record(SDL_Renderer* renderer, int w, int h, Size design, const Draw& draw, const Coming& coming);
    // Moves what goes over the copy of the kept frame from now_ into post_.
    void splitOffPost(const SDL_Rect& frame);
    // Puts the kept frame on the screen with what goes over it.
    void show(SDL_Renderer* renderer, SDL_Texture* screen, const SDL_Rect& frame);

    // The shown scene's kept frame, and the one being built behind a fade.
    RetainedFrame shownFrame_, comingFrame_;
    RetainedFrame *shown_ = &shownFrame_, *coming_ = &comingFrame_;
    bool comingActive_ = false;
    bool shownOnce_ = false;
    std::vector<DrawOp> now_, comingNow_, comingWhole_, post_, lastPost_, lastWhole_;
    CopySplit split_;
};

}  // namespace eng

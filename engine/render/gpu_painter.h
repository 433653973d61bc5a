// The frame painter of GPU renderers: the scene's frame is kept in a render target
// (retained_frame.h) and blended again only where its draws changed; what moves every frame (a
// fade's black, particles, a draw that changed lately) goes over the copy of it. The scene a fade
// leads to is built in a second target a band at a time while the old one darkens. Without a
// renderer it only counts, as a GPU renderer would draw.
#pragma once

#include <utility>
#include <vector>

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
    // The changed draw, or the first of those the last frame did not have, from which on drawing
    // over the copy, and redrawing below it where draws changed, blends least (now_.size():
    // nothing over the copy); `head` draws are the last frame's.
    size_t cheapestSplit(size_t head, const SDL_Rect& frame) const;
    // Puts the kept frame on the screen with what goes over it.
    void show(SDL_Renderer* renderer, SDL_Texture* screen, const SDL_Rect& frame);

    // The shown scene's kept frame, and the one being built behind a fade.
    RetainedFrame shownFrame_, comingFrame_;
    RetainedFrame *shown_ = &shownFrame_, *coming_ = &comingFrame_;
    bool comingActive_ = false;
    bool shownOnce_ = false;
    std::vector<DrawOp> now_, comingNow_, comingWhole_, post_, lastPost_, lastWhole_;
    // The splits chosen lately, each with the frames it still holds: a draw that changed stays
    // over the copy, with those above it, for kRestingFrames frames after its last change, even
    // when a later frame's change lies higher.
    std::vector<std::pair<size_t, int>> splits_;
    static constexpr int kRestingFrames = 8;
    // The lowest split that holds (no draw over the copy when none does).
    size_t hotSplit() const;
};

}  // namespace eng

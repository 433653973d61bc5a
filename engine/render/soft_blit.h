// A stretched picture blended into a frame in memory, pixel for pixel as SDL's software renderer
// blends it (nearest sampling, straight alpha, tint and opacity, flipped or not), but drawn only
// inside a clip rectangle and skipping the picture's clear pixels. SDL's own clipping moves its
// sampling grid, so a picture redrawn in part by SDL would not match the whole; this one always
// samples as if the whole picture were drawn.
#pragma once

#include <SDL.h>

namespace eng {

// True when blendStretched() can draw from `picture` into `frame`: 32-bit RGBA pictures into
// 32-bit frames with the red byte third (XRGB or ARGB), as windows on desktops have.
bool canBlendStretched(const SDL_Surface* picture, const SDL_Surface* frame);

// True when blendStretched() gives SDL's software renderer's pixels for this draw (SDL's
// SDL_RendererFlip bits in `flip`), with any tint and opacity, where canBlendStretched() holds.
// A picture stretched straight into the frame always. Otherwise SDL blends a copy: a flipped
// picture stretched into a scratch copy over the whole of `dst` and mirrored, a picture reaching
// past the frame stretched into one first, a picture shown one to one itself; and plain ones with
// loops of their own whose arithmetic depends on how SDL was built for the CPU. So once for each
// kind of frame SDL draws a small picture in each of those ways, and only if ours gives the same
// pixels are they ours.
bool canBlendAsSdl(const SDL_Surface* picture, const SDL_Rect& src, const SDL_Surface* frame, const SDL_Rect& dst,
                   int flip);

// Blends the part `src` of `picture`, stretched over `dst`, touching only the pixels inside
// `clip` (inside the frame), mirrored as `flip` says, as SDL draws it (see canBlendAsSdl). `mod`
// is the tint (rgb) and opacity (a). Given `sampled`, the frame's pixels outside it are known to
// sample clear pixels, and the picture is not read there (most of a layer's picture is clear, and
// reading it is most of the cost).
void blendStretched(const SDL_Surface* picture, const SDL_Rect& src, SDL_Surface* frame, const SDL_Rect& dst,
                    SDL_Color mod, const SDL_Rect& clip, const SDL_Rect* sampled = nullptr, int flip = 0);

// True when darken() can darken `frame`: the frames canBlendStretched() draws into.
bool canDarken(const SDL_Surface* frame);
// Blends black of opacity `alpha` over the whole frame, pixel for pixel as SDL's software
// renderer fills it (SDL_RenderFillRect with blending). Given `from` (a frame of the same size and
// layout), the frame takes its pixels so darkened instead, in one pass.
void darken(SDL_Surface* frame, Uint8 alpha, const SDL_Surface* from = nullptr);

// The stretched pictures and the darkening are blended on the widest registers the CPU has
// (blend_rows.h), with the same pixels as the plain loop.

}  // namespace eng

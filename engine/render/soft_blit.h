// A stretched picture blended into a frame in memory, pixel for pixel as SDL's software renderer
// blends it (nearest sampling, straight alpha, tint and opacity), but drawn only inside a clip
// rectangle and skipping the picture's clear pixels. SDL's own clipping moves its sampling grid,
// so a picture redrawn in part by SDL would not match the whole; this one always samples as if
// the whole picture were drawn.
#pragma once

#include <SDL.h>

namespace eng {

// True when blendStretched() can draw from `picture` into `frame`: 32-bit RGBA pictures into
// 32-bit frames with the red byte third (XRGB or ARGB), as windows on desktops have.
bool canBlendStretched(const SDL_Surface* picture, const SDL_Surface* frame);

// Blends the part `src` of `picture`, stretched over `dst` (which lies wholly inside `frame`),
// touching only the pixels inside `clip`. `mod` is the tint (rgb) and opacity (a). Given
// `sampled`, the frame's pixels outside it are known to sample clear pixels, and the picture is
// not read there (most of a layer's picture is clear, and reading it is most of the cost).
void blendStretched(const SDL_Surface* picture, const SDL_Rect& src, SDL_Surface* frame, const SDL_Rect& dst,
                    SDL_Color mod, const SDL_Rect& clip, const SDL_Rect* sampled = nullptr);

// True when darken() can darken `frame`: the frames canBlendStretched() draws into.
bool canDarken(const SDL_Surface* frame);
// Blends black of opacity `alpha` over the whole frame, pixel for pixel as SDL's software
// renderer fills it (SDL_RenderFillRect with blending). Given `from` (a frame of the same size and
// layout), the frame takes its pixels so darkened instead, in one pass.
void darken(SDL_Surface* frame, Uint8 alpha, const SDL_Surface* from = nullptr);

// The stretched pictures and the darkening are blended on the widest registers the CPU has
// (blend_rows.h), with the same pixels as the plain loop.

}  // namespace eng

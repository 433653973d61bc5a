// One draw of a frame as it goes to SDL, recorded so that painters can compare frames and draw
// again only what changed, and what a frame's draws cost.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace eng {

class Texture;

// What a frame's draws ask of the renderer: the pixels they blend (a picture's rectangle on the
// frame, a turned picture's or a particle's own area, a fade's whole frame; clearing is not
// blending and does not count) and how many draws of pictures it takes.
struct DrawStats {
    double area = 0;    // pixels blended
    double copied = 0;  // pixels copied without blending (a kept frame put on the screen)
    long pictures = 0;
};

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
    // A picture's draw or a draw of triangles: what DrawStats::pictures counts.
    bool drawsPicture() const { return kind == Kind::Picture || kind == Kind::Geometry; }
};

// True for SDL's software renderer, whose target keeps its pixels from frame to frame.
bool isSoftwareRenderer(SDL_Renderer* renderer);
// Sends one draw to SDL, as drawn without a painter.
void drawNow(SDL_Renderer* renderer, const DrawOp& op);
// Narrows a picture's draw (bounds and trim) to the pixels whose samples fall in the part of the
// picture that is not clear: the others would blend nothing. False when none are left, so the
// draw can go.
bool trimToOpaque(DrawOp& op);
// The frame's pixels of a picture's draw that take their sample from its part that is not clear;
// false when none do.
bool samplingOpaque(const DrawOp& op, SDL_Rect& pixels);
// The pixels of `clip` that the draw blends: its rectangle there, or its triangles' own area where
// that is less; none for a clear, which blends nothing.
double blendedArea(const DrawOp& op, const SDL_Rect& clip);
// What the draws [from, to) of `ops` blend within `clip` (all of them by default).
double blendedArea(const std::vector<DrawOp>& ops, const SDL_Rect& clip, size_t from = 0, size_t to = SIZE_MAX);
// Whether two lists hold the same draws.
bool sameDraws(const std::vector<DrawOp>& a, const std::vector<DrawOp>& b);

}  // namespace eng

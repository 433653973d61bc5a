// One row of a stretched picture blended into a frame, as soft_blit.h blends it: the plain loop,
// and the same arithmetic on SSE2 (any x86-64) and AVX2 registers, which give the same pixels.
// Each in two kinds of arithmetic, for the two loops of SDL's that blend what we match.
#pragma once

#include <cstdint>
#include <vector>

namespace eng {

enum class BlendPath : uint8_t { Scalar, Sse2, Avx2 };

// How a pixel is blended. Exact: straight alpha with every product divided by 255, a clear pixel
// leaving the colour as it is (SDL's general blending loop, which a stretched copy and anything
// tinted or faded takes). Shifted: SDL's own x86 loop for a picture already in the frame's layout,
// which SDL takes for a flipped picture's scratch copy when it is neither tinted nor faded: each
// product shifted down by 8 instead, the alpha byte blended like the colours (into a frame
// without alpha too), an opaque pixel copied with its alpha and a clear one not touched at all.
// Packed: SDL's loop for a picture whose red and blue lie the other way round from the frame's,
// which SDL takes for a plain picture shown one to one or stretched into a copy of its own first:
// the frame moves towards the picture by the alpha, shifted down by 8, red and blue together in
// one 32-bit product (which may borrow from one into the other), the alpha byte as the alpha plus
// the frame's alpha times 255 less it, shifted; an opaque pixel copied with alpha 255 and a clear
// one not touched at all.
enum class BlendMath : uint8_t { Exact, Shifted, Packed };

// The tint (rgb) and opacity (a) a picture is drawn with, and the frame's kind.
struct BlendMod {
    uint16_t r = 255, g = 255, b = 255, a = 255;
    bool keepAlpha = false;  // the frame has an alpha byte (ARGB), else its spare byte is zero
    int width = 0;           // the pixels of the picture's row that may be read
};

// Blends `n` pixels: pixel k of `out` (XRGB or ARGB) takes the picture's pixel line[columns[k]]
// (RGBA bytes, straight alpha). Columns run one way along a row, up or down.
using BlendRow = void (*)(const uint32_t* line, const int* columns, uint32_t* out, int n, const BlendMod& mod);
BlendRow blendRowFor(BlendPath path, BlendMath math = BlendMath::Exact);

// Gives `n` pixels of a frame without alpha their spare byte zero, as SDL's blending loop leaves
// a clear pixel; where it is zero already (nearly always), the pixels are only read.
using SpareRow = void (*)(uint32_t* out, int n);
SpareRow clearSpareRowFor(BlendPath path);

// Gives `n` pixels of a frame (XRGB or ARGB) those of `from` (the same frame's, or a like one's)
// darkened by black of opacity `alpha`, as SDL's software renderer fills a rectangle with blending.
using DarkenRow = void (*)(const uint32_t* from, uint32_t* out, int n, unsigned alpha, bool keepAlpha);
DarkenRow darkenRowFor(BlendPath path);

// The paths this CPU runs, the plain loop first.
std::vector<BlendPath> supportedBlendPaths();
// The path in use: the fastest this CPU runs, unless useBlendPath() chose another.
BlendPath currentBlendPath();
// Blends with `path` (one of supportedBlendPaths()) from now on; returns the one used before.
BlendPath useBlendPath(BlendPath path);
const char* blendPathName(BlendPath path);

}  // namespace eng

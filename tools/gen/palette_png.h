// Palette PNGs: a picture quantised to at most 256 colours with straight alpha (libimagequant),
// written as an 8-bit PNG with a tRNS chunk (libpng). Such files are a third to a half the size of
// full-colour ones and load through SDL_image and the browser's stb decoder alike.
#pragma once

#include <cstdint>
#include <string>

namespace gen {

struct PaletteOptions {
    // libimagequant's 0..100 scale; a picture that cannot reach it stays full colour. Every
    // picture today reaches 100 with 256 colours or fewer (mean error under 0.5 of 255).
    int minQuality = 90;
    float dithering = 1.0f;
};

enum class PaletteResult { written, tooLossy, failed };

// rgba: straight-alpha R, G, B, A bytes, `pitch` bytes a row.
PaletteResult writePalettePng(const uint8_t* rgba, int width, int height, int pitch, const std::string& path,
                              const PaletteOptions& options);

// Keeps libimagequant on the calling thread: the generator already shares the files out over the
// cores, and a quantiser that splits its k-means sums over as many threads as the machine has
// could round differently on another machine. Call once in each worker thread.
void quantiseOnThisThreadOnly();

}  // namespace gen

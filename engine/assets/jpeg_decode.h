// A JPEG decoded by libjpeg-turbo straight into the RGBA32 pixels a picture keeps: no copy
// converted afterwards, and no scan for clear pixels (a JPEG has none). The pixels are SDL_image's,
// converted to RGBA32, and a print tool's CMYK or YCCK photograph shows its colours (see
// inksToColours). Only the desktop builds it; the page decodes through SDL_image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/assets/sdl_handles.h"

namespace eng {

// Null and what libjpeg said when the bytes cannot be decoded.
SurfacePtr decodeJpeg(const unsigned char* data, size_t size, std::string& problem);

// libjpeg gives a CMYK or YCCK photograph's pixels as the four inks it stores (YCCK turned into
// CMYK), C, M, Y and K in each pixel's bytes. Print tools store the inks inverted (Adobe's way,
// which every CMYK JPEG is read as, as browsers do), so each colour is its ink times the black
// ink. `in` and `out` may be the same row.
inline void inksToColours(const uint8_t* in, uint8_t* out, int pixels) {
    for (int x = 0; x < pixels; ++x, in += 4, out += 4) {
        const unsigned k = in[3];
        for (int i = 0; i < 3; ++i) out[i] = uint8_t((in[i] * k + 127) / 255);
        out[3] = 255;
    }
}

}  // namespace eng

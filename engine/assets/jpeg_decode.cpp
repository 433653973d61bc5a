#include "engine/assets/jpeg_decode.h"

#include <SDL.h>

#include <algorithm>
#include <csetjmp>

// jpeglib.h needs FILE declared before it.
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#if !defined(JCS_ALPHA_EXTENSIONS)
#error "the JPEG decoder needs libjpeg-turbo's RGBA output (JCS_EXT_RGBA)"
#endif

namespace eng {
namespace {

// libjpeg ends a failed decoding by calling error_exit, which must not return: it jumps back to
// decodeJpeg with the message kept.
struct Failure {
    jpeg_error_mgr mgr;
    std::jmp_buf back;
    char text[JMSG_LENGTH_MAX];
};

[[noreturn]] void jumpBack(j_common_ptr c) {
    auto* failure = reinterpret_cast<Failure*>(c->err);
    failure->mgr.format_message(c, failure->text);
    std::longjmp(failure->back, 1);
}

// Warnings pass without a word, as SDL_image lets them: the file was read whole before.
void quiet(j_common_ptr) {}

// Decodes into `surface`, made once the size is known. Only trivially destructible objects live
// here, since a failure jumps out of libjpeg past them.
bool decodeInto(jpeg_decompress_struct& in, Failure& failure, const unsigned char* data, size_t size,
                SDL_Surface*& surface) {
    if (setjmp(failure.back)) return false;
    jpeg_create_decompress(&in);
    jpeg_mem_src(&in, data, static_cast<unsigned long>(size));
    jpeg_read_header(&in, TRUE);
    // As SDL_image takes them: four components are inks, given as they are stored; every other
    // photograph as colours, here straight into RGBA with opaque alpha.
    const bool inks = in.num_components == 4;
    in.out_color_space = inks ? JCS_CMYK : JCS_EXT_RGBA;
    in.quantize_colors = FALSE;
    jpeg_calc_output_dimensions(&in);
    surface =
        SDL_CreateRGBSurfaceWithFormat(0, int(in.output_width), int(in.output_height), 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        std::snprintf(failure.text, sizeof failure.text, "%s", SDL_GetError());
        return false;
    }
    jpeg_start_decompress(&in);
    auto* pixels = static_cast<uint8_t*>(surface->pixels);
    JSAMPROW rows[16];
    while (in.output_scanline < in.output_height) {
        const JDIMENSION first = in.output_scanline;
        const JDIMENSION count = std::min<JDIMENSION>(16, in.output_height - first);
        for (JDIMENSION i = 0; i < count; ++i) rows[i] = pixels + size_t(first + i) * size_t(surface->pitch);
        const JDIMENSION read = jpeg_read_scanlines(&in, rows, count);
        if (inks)
            for (JDIMENSION i = 0; i < read; ++i) inksToColours(rows[i], rows[i], surface->w);
        if (read == 0) break;  // never for bytes in memory: a missing end reads as one
    }
    jpeg_finish_decompress(&in);
    return true;
}

}  // namespace

SurfacePtr decodeJpeg(const unsigned char* data, size_t size, std::string& problem) {
    jpeg_decompress_struct in{};
    Failure failure{};
    in.err = jpeg_std_error(&failure.mgr);
    failure.mgr.error_exit = jumpBack;
    failure.mgr.output_message = quiet;
    SDL_Surface* surface = nullptr;
    const bool decoded = decodeInto(in, failure, data, size, surface);
    jpeg_destroy_decompress(&in);
    SurfacePtr out(surface);
    if (!decoded) {
        problem = failure.text[0] ? failure.text : "JPEG decoding failed";
        out.reset();
    }
    return out;
}

}  // namespace eng

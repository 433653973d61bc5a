/*
 * Turns a straight-alpha RGBA picture into an 8-bit palette PNG: libimagequant chooses the palette
 * and maps the pixels to it, a second pass repairs pixels whose clear, soft or solid nature
 * changed on the way, and libpng writes palette and indices. Whether the palette is good enough is
 * settled before the file is opened, so a tooLossy result leaves the path untouched and the caller
 * can write the same picture there in full colour.
 */
#include "tools/gen/palette_png.h"

#include <libimagequant.h>
#include <omp.h>
#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace gen {
namespace {

// Owns the three libimagequant handles, so that each early return in writePalettePng frees what
// was made so far. A handle that was never created stays null and is skipped.
struct Liq {
    liq_attr* attr = liq_attr_create();
    liq_image* image = nullptr;
    liq_result* result = nullptr;
    ~Liq() {
        if (result) liq_result_destroy(result);
        if (image) liq_image_destroy(image);
        if (attr) liq_attr_destroy(attr);
    }
};

bool writeIndexed(const std::string& path, int width, int height, const liq_palette& palette,
                  const std::vector<uint8_t>& indices) {
    // Declared before setjmp, so the return in the error branch closes the file too.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // A libpng error in the calls below jumps back to here with a non-zero value. No object with a
    // destructor may be created between this line and the last libpng call, since the jump would
    // skip its clean-up.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    // Indexed rows compress best unfiltered.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_color colours[256];
    png_byte alpha[256];
    int count = int(palette.count), translucent = 0;
    for (int i = 0; i < count; ++i) {
        colours[i] = {palette.entries[i].r, palette.entries[i].g, palette.entries[i].b};
        alpha[i] = palette.entries[i].a;
        // Ends up one past the last entry that is not solid: alphas 0, 128, 255, 255 give 2.
        // Entries beyond the tRNS list count as solid in a PNG.
        if (alpha[i] != 255) translucent = i + 1;
    }
    png_set_PLTE(png, info, colours, count);
    // tRNS lists alphas up to the last see-through entry (libimagequant sorts those first).
    if (translucent) png_set_tRNS(png, info, alpha, translucent, nullptr);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, indices.data() + size_t(y) * size_t(width));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Pushes out the buffered bytes, so that a full disk shows up as a failure; the result of the
    // later fclose is not looked at.
    return std::fflush(file.get()) == 0;
}

int alphaClass(unsigned a) {
    return a == 0 ? 0 : a == 255 ? 2 : 1;
}

// Fully clear pixels stay fully clear and fully solid ones fully solid; only soft edges take the
// palette's in-between alphas. Dithering would otherwise put a faint speck where nothing was
// drawn, or let a solid eraser leave a trace. Pixels that the palette put in another class are
// moved to the nearest entry of their own (by premultiplied colour); false if there is none.
bool keepClearAndSolid(const uint8_t* rgba, int width, int height, int pitch, const liq_palette& palette,
                       std::vector<uint8_t>& indices) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = rgba + size_t(y) * size_t(pitch) + size_t(x) * 4;
            uint8_t& index = indices[size_t(y) * size_t(width) + size_t(x)];
            int wanted = alphaClass(p[3]);
            if (alphaClass(palette.entries[index].a) == wanted) continue;
            // Squared distances cannot be negative, so -1 means that no entry of the wanted class
            // has been seen yet.
            double best = -1;
            for (unsigned i = 0; i < palette.count; ++i) {
                const liq_color& c = palette.entries[i];
                if (alphaClass(c.a) != wanted) continue;
                double d = (double(c.a) - p[3]) * (double(c.a) - p[3]);
                for (int k = 0; k < 3; ++k) {
                    const unsigned char rgb[3] = {c.r, c.g, c.b};
                    // Premultiplying makes colour count less the fainter the pixel is: a
                    // difference of 100 at alpha 51 on both sides weighs as 20.
                    double v = rgb[k] * double(c.a) / 255 - p[k] * double(p[3]) / 255;
                    d += v * v;
                }
                if (best < 0 || d < best) best = d, index = uint8_t(i);
            }
            if (best < 0) return false;
        }
    return true;
}

}  // namespace

void quantiseOnThisThreadOnly() {
    // OpenMP keeps this setting for the calling thread, which is why one call at start-up would
    // not cover the workers.
    omp_set_num_threads(1);
}

PaletteResult writePalettePng(const uint8_t* rgba, int width, int height, int pitch, const std::string& path,
                              const PaletteOptions& options) {
    Liq liq;
    if (!liq.attr || liq_set_quality(liq.attr, options.minQuality, 100) != LIQ_OK) return PaletteResult::failed;
    std::vector<void*> rows(static_cast<size_t>(height));
    // The image refers to these rows instead of copying them, so rgba and rows must stay alive
    // until the remapping is done.
    for (int y = 0; y < height; ++y) rows[size_t(y)] = const_cast<uint8_t*>(rgba + size_t(y) * size_t(pitch));
    liq.image = liq_image_create_rgba_rows(liq.attr, rows.data(), width, height, 0);
    if (!liq.image) return PaletteResult::failed;
    liq_error e = liq_image_quantize(liq.image, liq.attr, &liq.result);
    if (e == LIQ_QUALITY_TOO_LOW) return PaletteResult::tooLossy;
    if (e != LIQ_OK) return PaletteResult::failed;
    liq_set_dithering_level(liq.result, options.dithering);
    std::vector<uint8_t> indices(size_t(width) * size_t(height));
    if (liq_write_remapped_image(liq.result, liq.image, indices.data(), indices.size()) != LIQ_OK)
        return PaletteResult::failed;
    // Fetched after the remapping, because libimagequant may still adjust the palette while it
    // remaps.
    const liq_palette* palette = liq_get_palette(liq.result);
    if (!keepClearAndSolid(rgba, width, height, pitch, *palette, indices)) return PaletteResult::tooLossy;
    return writeIndexed(path, width, height, *palette, indices) ? PaletteResult::written : PaletteResult::failed;
}

}  // namespace gen

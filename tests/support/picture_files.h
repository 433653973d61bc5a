// Picture files made at test time for faults that no tool of ours writes: a PNG whose image data
// inflates past its header's size, CMYK and YCCK photographs as print tools save them.
#pragma once

#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

// jpeglib.h needs FILE declared before it.
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

namespace testfiles {

inline void appendChunk(std::string& png, const char* type, const std::string& body) {
    auto be32 = [&png](uint32_t v) {
        for (int i = 0; i < 4; ++i) png += char(v >> (24 - 8 * i));
    };
    be32(uint32_t(body.size()));
    std::string typed = std::string(type, 4) + body;
    png += typed;
    be32(uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()))));
}

// An 8-bit RGBA PNG of w x h transparent pixels whose image data holds `extra` more zero bytes
// than the size needs (0: a good picture). Zeros deflate a thousandfold, so a file of a few
// kilobytes inflates to megabytes.
inline std::string inflatingPng(uint32_t w, uint32_t h, size_t extra) {
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    for (uint32_t v : {w, h})
        for (int i = 0; i < 4; ++i) ihdr += char(v >> (24 - 8 * i));
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);
    appendChunk(png, "IHDR", ihdr);
    std::vector<Bytef> raw(size_t(h) * (1 + 4 * size_t(w)) + extra, 0);
    uLongf size = compressBound(uLong(raw.size()));
    std::string idat(size, '\0');
    compress2(reinterpret_cast<Bytef*>(idat.data()), &size, raw.data(), uLong(raw.size()), 9);
    idat.resize(size);
    appendChunk(png, "IDAT", idat);
    appendChunk(png, "IEND", "");
    return png;
}

// A w x h PNG written by libpng with the bit depth, colour type and interlacing given, its
// pixels a pattern of bytes.
inline std::string libpngFile(uint32_t w, uint32_t h, int depth, int colourType, bool interlaced) {
    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &bytes,
        [](png_structp p, png_bytep data, size_t n) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(data), n);
        },
        [](png_structp) {});
    png_set_IHDR(png, info, w, h, depth, colourType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    for (int i = 0; i < 16; ++i) palette[i] = {png_byte(i * 16), png_byte(255 - i * 16), png_byte(i * 5)};
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette, 1 << (depth < 4 ? depth : 4));
    png_write_info(png, info);
    std::vector<std::vector<png_byte>> rows(h, std::vector<png_byte>(png_get_rowbytes(png, info)));
    for (uint32_t y = 0; y < h; ++y)
        for (size_t x = 0; x < rows[y].size(); ++x) {
            png_byte v = png_byte(x * 7 + y * 3);
            // Palette indices stay within the palette.
            rows[y][x] = colourType == PNG_COLOR_TYPE_PALETTE && depth == 8 ? v % 16 : v;
        }
    std::vector<png_bytep> pointers;
    for (auto& r : rows) pointers.push_back(r.data());
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// A w x h JPEG of one colour given as CMYK inks (0 none, 255 full), stored inverted as print
// tools store them, as CMYK or (ycck) YCCK.
inline std::string cmykJpeg(int w, int h, const unsigned char ink[4], bool ycck) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(w), c.image_height = JDIMENSION(h);
    c.input_components = 4, c.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&c);
    jpeg_set_colorspace(&c, ycck ? JCS_YCCK : JCS_CMYK);  // writes Adobe's marker
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(size_t(w) * 4);
    for (int x = 0; x < w; ++x)
        for (int i = 0; i < 4; ++i) row[size_t(x) * 4 + i] = uint8_t(255 - ink[i]);
    while (c.next_scanline < c.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::string bytes(reinterpret_cast<char*>(out), size);
    std::free(out);
    return bytes;
}

}  // namespace testfiles

// A picture file from outside the game, read the one safe way: its header gives its format and
// pixel size before anything is decoded, so a file claiming to be huge is refused instead of
// taking gigabytes; it is decoded only when whole (a PNG up to its last chunk, a JPEG up to its
// end marker: a file cut short never reaches the decoder, which may loop on one or fill its
// missing part with grey), only by the decoder of the format its header names, and only to the
// size its header gives.
#pragma once

#include <cstddef>
#include <string>

#include "engine/assets/sdl_handles.h"

namespace eng {

// Larger pictures are refused: 4096 x 4096 RGBA pixels are already 64 MiB.
constexpr int kMaxPictureSide = 4096;
// A picture file's bytes are read whole before decoding; no picture of ours comes near this.
constexpr size_t kMaxPictureFileBytes = size_t(64) << 20;

enum class PictureFormat { None, Png, Jpeg };

struct PictureHeader {
    PictureFormat format = PictureFormat::None;
    int width = 0, height = 0;
    // A JPEG's colour components: 1 grey, 3 colour, 4 CMYK (a print tool's photograph, stored
    // as it is or as YCCK). 0 for a PNG.
    int components = 0;
    // Empty when the picture may be decoded; else what is wrong, as words that follow the file's
    // name: "is not a PNG or JPEG picture", "is too large (...)", "is a FIFO, not a regular file".
    std::string problem;
    bool missing = false;  // there is no such file
};

// The header of a file's first bytes (or all of them). A header that runs past `size` reads as
// cut short.
PictureHeader parsePictureHeader(const unsigned char* data, size_t size);
// The header of the file at `path`, opened without blocking and only when it is a regular file.
PictureHeader readPictureHeader(const std::string& path);
// Width and height from a PNG or JPEG header; false for any other file or a header cut short.
bool readPictureSize(const std::string& path, int& width, int& height);

// A rectangle of whole pixels, origin top-left.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// A decoded picture in RGBA32, or null and what is wrong (words that follow the file's name).
struct DecodedPicture {
    SurfacePtr surface;
    std::string problem;
    bool missing = false;
    // The smallest rectangle outside which every pixel is clear (see Texture::opaqueBounds),
    // found with the decoding, on whichever thread decodes.
    PixelRect opaque;
};
DecodedPicture decodePicture(const std::string& path);
// The rows and columns of an RGBA32 picture that hold a pixel that is not clear; empty for a
// wholly clear one.
PixelRect findOpaqueBounds(const SDL_Surface& s);
// The same for bytes in memory (the fuzzer's way in).
DecodedPicture decodePictureBytes(const unsigned char* data, size_t size);

// SDL keeps one SDL_PixelFormat for each RGB pixel format, shared by every surface of that
// format, counted under a spin lock of its own and freed with the last such surface. Held from
// before any decoding thread starts, the formats pictures decode and convert to are made once, on
// one thread, and never freed: a thread never meets one being made or freed by another. Once.
void holdPictureFormats();

// The warning for a picture shown as a placeholder: its folder is missing (one warning for all
// of them), the file is missing, or `problem` says what is wrong with it.
std::string placeholderWarning(const std::string& name, const std::string& path, const std::string& folder,
                               const std::string& problem, bool missing);

}  // namespace eng

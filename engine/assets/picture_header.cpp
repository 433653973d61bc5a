#include "engine/assets/picture_header.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#ifdef ENGINE_PNG_INFLATE_CHECK
#include <zlib.h>
#endif

#include "engine/assets/file_io.h"
#include "engine/assets/jpeg_decode.h"
#include "engine/base/printable.h"

namespace eng {
namespace {

constexpr const char* kNotAPicture = "is not a PNG or JPEG picture";
constexpr const char* kCutShort = "is cut short (the file ends inside the picture)";
constexpr const char* kDamaged = "is damaged (its structure is broken)";
// The first bytes hold the header of every picture we make; a JPEG with large metadata in front
// of its frame header is read further.
constexpr size_t kHeadBytes = 4096;

unsigned be16(const unsigned char* p) {
    return unsigned(p[0]) << 8 | p[1];
}

uint32_t be32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool isPng(const unsigned char* d, size_t n) {
    return n >= 8 && std::memcmp(d, kPngSignature, 8) == 0;
}
bool isJpeg(const unsigned char* d, size_t n) {
    return n >= 2 && d[0] == 0xFF && d[1] == 0xD8;
}

// After the 8-byte signature the first chunk is IHDR: length, type, width, height.
PictureHeader pngHeader(const unsigned char* d, size_t n) {
    PictureHeader h;
    if (n < 24) return h.problem = kCutShort, h;
    if (be32(d + 8) != 13 || std::memcmp(d + 12, "IHDR", 4) != 0) return h.problem = kDamaged, h;
    uint32_t width = be32(d + 16), height = be32(d + 20);
    if (width > 0x7fffffff || height > 0x7fffffff) return h.problem = kDamaged, h;
    h.format = PictureFormat::Png, h.width = int(width), h.height = int(height);
    return h;
}

bool isFrameMarker(int c) {
    return c >= 0xC0 && c <= 0xCF && c != 0xC4 && c != 0xC8 && c != 0xCC;
}

// Walks the segments of a JPEG. With `whole` false it stops at the frame header (the size);
// with `whole` true it goes on through every scan to the end marker, so a file cut short shows.
PictureHeader jpegWalk(const unsigned char* d, size_t n, bool whole) {
    PictureHeader h;
    size_t at = 2;
    bool framed = false;
    for (;;) {
        if (at >= n) return h.problem = kCutShort, h;
        if (d[at] != 0xFF) return h.problem = kDamaged, h;
        while (at < n && d[at] == 0xFF) ++at;  // fill bytes
        if (at >= n) return h.problem = kCutShort, h;
        int c = d[at++];
        if (c == 0xD9) {  // end of image
            if (!framed) return h.problem = kDamaged, h;
            return h;
        }
        if (c == 0x01 || (c >= 0xD0 && c <= 0xD7)) continue;  // markers without a segment
        if (at + 2 > n) return h.problem = kCutShort, h;
        size_t length = be16(d + at);
        if (length < 2) return h.problem = kDamaged, h;
        if (isFrameMarker(c) && !framed) {
            if (length < 8) return h.problem = kDamaged, h;
            if (at + 8 > n) return h.problem = kCutShort, h;
            h.format = PictureFormat::Jpeg, h.height = int(be16(d + at + 3)), h.width = int(be16(d + at + 5));
            h.components = d[at + 7];
            framed = true;
            if (!whole) return h;
        }
        at += length;
        if (c != 0xDA) continue;
        if (!framed) return h.problem = kDamaged, h;
        // The entropy-coded data of a scan runs to the next marker that is not a stuffed 0xFF,
        // a restart marker or fill.
        for (;; ++at) {
            if (at + 1 >= n) return h.problem = kCutShort, h;
            if (d[at] != 0xFF) continue;
            int next = d[at + 1];
            if (next != 0x00 && next != 0xFF && !(next >= 0xD0 && next <= 0xD7)) break;
        }
    }
}

// A PNG is whole when its chunks, each of them inside the file, lead to the IEND chunk.
std::string pngWholeProblem(const unsigned char* d, size_t n) {
    for (size_t at = 8;;) {
        if (n - at < 12) return kCutShort;
        uint32_t length = be32(d + at);
        if (length > 0x7fffffff) return kDamaged;
        if (n - at - 12 < length) return kCutShort;
        if (std::memcmp(d + at + 4, "IEND", 4) == 0) return {};
        at += 12 + size_t(length);
    }
}

#ifdef ENGINE_PNG_INFLATE_CHECK
struct PngBytes {
    std::unique_ptr<unsigned char[]> bytes;
    size_t size = 0;
};

// The bytes a PNG's image data inflates to at its header's size: each row a filter byte and its
// packed pixels, of each of the seven passes when interlaced. 0 for a header no decoder takes.
uint64_t pngImageBytes(const unsigned char* d) {
    uint64_t w = be32(d + 16), h = be32(d + 20);
    int depth = d[24], type = d[25], interlaced = d[28];
    int channels = type == 0 ? 1 : type == 2 ? 3 : type == 3 ? 1 : type == 4 ? 2 : type == 6 ? 4 : 0;
    uint64_t bits = uint64_t(channels) * uint64_t(depth);
    auto rows = [bits](uint64_t pw, uint64_t ph) { return pw && ph ? ph * (1 + (pw * bits + 7) / 8) : 0; };
    if (!interlaced) return rows(w, h);
    // Adam7: each pass's first column and row and its steps.
    const int pass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                            {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    uint64_t total = 0;
    for (const auto& p : pass) {
        uint64_t pw = w > uint64_t(p[0]) ? (w - p[0] + p[2] - 1) / p[2] : 0;
        uint64_t ph = h > uint64_t(p[1]) ? (h - p[1] + p[3] - 1) / p[3] : 0;
        total += rows(pw, ph);
    }
    return total;
}

void putBe32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (24 - 8 * i));
}

// libpng inflates all of a PNG's image data, however much more it holds than the header's size
// needs (it only warns of it afterwards): a file of a few megabytes can inflate to gigabytes and
// take minutes. The data is inflated here instead, never further than one byte past what the
// size needs, and a picture whose data goes on is refused. A picture whose data inflates to its
// size exactly comes back in `stored`: the same file with that data in zlib's stored blocks,
// inflated straight into them, which libpng only copies. Anything else wrong with the data (too
// little, not zlib, chunks of it apart, more after its end) leaves `stored` empty, and the
// decoder says what is wrong.
std::string inflatePngData(const unsigned char* d, size_t n, const PictureHeader& h, PngBytes& stored) {
    stored = {};
    const uint64_t needed = pngImageBytes(d);
    size_t firstData = 8;
    while (n - firstData >= 12 && std::memcmp(d + firstData + 4, "IDAT", 4) != 0 &&
           std::memcmp(d + firstData + 4, "IEND", 4) != 0)
        firstData += 12 + size_t(be32(d + firstData));
    if (!needed || n - firstData < 12 || std::memcmp(d + firstData + 4, "IDAT", 4) != 0) return {};
    // The new file: what comes before the image data, one chunk of it (length, type, zlib's
    // header, the blocks, each with five bytes in front, the check sum, the chunk's check sum),
    // then what comes after.
    constexpr uint64_t kBlock = 65535;
    const uint64_t blocks = (needed + kBlock - 1) / kBlock, zlibSize = 2 + needed + 5 * blocks + 4;
    if (zlibSize > 0x7fffffff) return {};
    std::unique_ptr<unsigned char[]> out(new unsigned char[firstData + 8 + zlibSize + 4 + n]);
    unsigned char* zlib = out.get() + firstData + 8;
    auto blockData = [&](uint64_t k) { return zlib + 2 + k * (kBlock + 5) + 5; };
    z_stream z = {};
    if (inflateInit(&z) != Z_OK) return {};
    bool over = false, ended = false, broken = false;
    size_t at = firstData;
    for (; !over && !ended && !broken && n - at >= 12 && std::memcmp(d + at + 4, "IDAT", 4) == 0;) {
        uint32_t length = be32(d + at);
        z.next_in = const_cast<unsigned char*>(d + at + 8);
        z.avail_in = length;
        at += 12 + size_t(length);
        while (z.avail_in > 0) {
            uint64_t produced = z.total_out;
            // One byte past the size goes where zlib's check sum will be.
            z.next_out = produced < needed ? blockData(produced / kBlock) + produced % kBlock : zlib + zlibSize - 4;
            z.avail_out = uInt(produced < needed ? std::min(kBlock - produced % kBlock, needed - produced) : 1);
            int rc = inflate(&z, Z_NO_FLUSH);
            if (z.total_out > needed) {
                over = true;
                break;
            }
            if (rc == Z_STREAM_END) {
                ended = true;
                break;
            }
            if (rc != Z_OK && rc != Z_BUF_ERROR) {
                broken = true;
                break;
            }
        }
    }
    const uLong adler = z.adler;
    const bool exact = ended && z.total_out == needed && z.avail_in == 0;
    inflateEnd(&z);
    if (over)
        return "is damaged (its image data holds more than its " + std::to_string(h.width) + "x" +
               std::to_string(h.height) + " pixels)";
    if (!exact || n - at < 12 || std::memcmp(d + at + 4, "IDAT", 4) == 0) return {};
    std::memcpy(out.get(), d, firstData);
    putBe32(out.get() + firstData, uint32_t(zlibSize));
    std::memcpy(out.get() + firstData + 4, "IDAT", 4);
    zlib[0] = 0x78, zlib[1] = 0x01;
    for (uint64_t k = 0; k < blocks; ++k) {
        unsigned len = unsigned(std::min(kBlock, needed - k * kBlock));
        unsigned char* head = blockData(k) - 5;
        head[0] = k + 1 == blocks ? 1 : 0;
        head[1] = uint8_t(len), head[2] = uint8_t(len >> 8), head[3] = uint8_t(~len), head[4] = uint8_t(~len >> 8);
    }
    putBe32(zlib + zlibSize - 4, uint32_t(adler));
    putBe32(zlib + zlibSize, uint32_t(crc32(0, out.get() + firstData + 4, uInt(4 + zlibSize))));
    std::memcpy(zlib + zlibSize + 4, d + at, n - at);
    stored.size = firstData + 8 + zlibSize + 4 + (n - at);
    stored.bytes = std::move(out);
    return {};
}
#endif

void checkSize(PictureHeader& h) {
    if (!h.problem.empty()) return;
    if (h.width <= 0 || h.height <= 0) {
        h.problem = "has no pixels (" + std::to_string(h.width) + "x" + std::to_string(h.height) + ")";
    } else if (h.width > kMaxPictureSide || h.height > kMaxPictureSide) {
        h.problem = "is too large (" + std::to_string(h.width) + "x" + std::to_string(h.height) + ", at most " +
                    std::to_string(kMaxPictureSide) + " pixels a side)";
    }
}

#ifndef ENGINE_JPEG_DIRECT
// SDL_image gives a CMYK or YCCK photograph's inks as if they were colours and alpha; a decoder
// that makes the colours itself gives three bytes a pixel, and its picture is kept.
SurfacePtr coloursOfInks(const SDL_Surface& inks) {
    SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, inks.w, inks.h, 32, SDL_PIXELFORMAT_RGBA32));
    if (!out) return out;
    for (int y = 0; y < inks.h; ++y)
        inksToColours(static_cast<const uint8_t*>(inks.pixels) + y * inks.pitch,
                      static_cast<uint8_t*>(out->pixels) + y * out->pitch, inks.w);
    return out;
}
#endif

DecodedPicture failed(std::string problem) {
    DecodedPicture out;
    out.problem = std::move(problem);
    return out;
}

}  // namespace

PictureHeader parsePictureHeader(const unsigned char* data, size_t size) {
    PictureHeader h;
    if (isPng(data, size))
        h = pngHeader(data, size);
    else if (isJpeg(data, size))
        h = jpegWalk(data, size, false);
    else
        h.problem = kNotAPicture;
    checkSize(h);
    return h;
}

PictureHeader readPictureHeader(const std::string& path) {
    PictureHeader h;
    ReadFault fault;
    int fd = openRegularFile(path, kMaxPictureFileBytes, fault);
    if (fd < 0) {
        h.missing = fault.missing, h.problem = fault.text;
        return h;
    }
    std::string bytes;
    int err = 0;
    if (!readAtMost(fd, kHeadBytes - 1, bytes, err)) {
        h.problem = std::string("cannot be read (") + std::strerror(err) + ")";
    } else {
        auto* d = reinterpret_cast<const unsigned char*>(bytes.data());
        h = parsePictureHeader(d, bytes.size());
        // Only a JPEG's header can lie further in; then the whole file is read.
        if (h.problem == kCutShort && bytes.size() >= kHeadBytes && isJpeg(d, bytes.size())) {
            if (::lseek(fd, 0, SEEK_SET) == 0 && readAtMost(fd, kMaxPictureFileBytes, bytes, err))
                h = parsePictureHeader(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        }
    }
    ::close(fd);
    return h;
}

bool readPictureSize(const std::string& path, int& width, int& height) {
    PictureHeader h = readPictureHeader(path);
    if (h.format == PictureFormat::None) return false;
    width = h.width, height = h.height;
    return true;
}

// The rows and columns that hold a pixel that is not clear. Each row is read from its ends
// inwards only as far as the bounds found so far, so a solid picture costs a few pixels a row.
PixelRect findOpaqueBounds(const SDL_Surface& s) {
    auto alpha = [&s](int x, int y) { return static_cast<const uint8_t*>(s.pixels)[y * s.pitch + x * 4 + 3]; };
    auto rowClear = [&](int y) {
        for (int x = 0; x < s.w; ++x)
            if (alpha(x, y)) return false;
        return true;
    };
    int top = 0, bottom = s.h;
    while (top < bottom && rowClear(top)) ++top;
    while (bottom > top && rowClear(bottom - 1)) --bottom;
    if (top == bottom) return {0, 0, 0, 0};
    int left = s.w, right = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < left; ++x)
            if (alpha(x, y)) {
                left = x;
                break;
            }
        for (int x = s.w - 1; x >= right; --x)
            if (alpha(x, y)) {
                right = x + 1;
                break;
            }
    }
    return {left, top, right - left, bottom - top};
}

DecodedPicture decodePictureBytes(const unsigned char* data, size_t size) {
    PictureHeader h = parsePictureHeader(data, size);
    if (!h.problem.empty()) return failed(h.problem);
    std::string whole =
        h.format == PictureFormat::Png ? pngWholeProblem(data, size) : jpegWalk(data, size, true).problem;
    if (!whole.empty()) return failed(whole);
#ifdef ENGINE_PNG_INFLATE_CHECK
    PngBytes stored;
    if (h.format == PictureFormat::Png) {
        if (std::string overflow = inflatePngData(data, size, h, stored); !overflow.empty()) return failed(overflow);
        if (stored.bytes) data = stored.bytes.get(), size = stored.size;
    }
#endif
    // Only the decoder of the format the header was read as: a file that another decoder would
    // take for its own is never decoded at a size no header said.
    SurfacePtr loaded;
#ifdef ENGINE_JPEG_DIRECT
    if (h.format == PictureFormat::Jpeg) {
        std::string problem;
        loaded = decodeJpeg(data, size, problem);
        if (!loaded) return failed("cannot be decoded (" + printable(problem, 100) + ")");
    }
#endif
    if (!loaded) {
        SDL_RWops* in = SDL_RWFromConstMem(data, int(size));
        loaded.reset(h.format == PictureFormat::Png ? IMG_LoadPNG_RW(in) : IMG_LoadJPG_RW(in));
        SDL_RWclose(in);
        if (!loaded) return failed("cannot be decoded (" + printable(IMG_GetError(), 100) + ")");
#ifndef ENGINE_JPEG_DIRECT
        if (h.components == 4 && loaded->format->BytesPerPixel == 4) loaded = coloursOfInks(*loaded);
        if (!loaded) return failed("cannot be decoded (" + printable(SDL_GetError(), 100) + ")");
#endif
    }
    if (loaded->w != h.width || loaded->h != h.height) {
        return failed("decodes to another size (" + std::to_string(loaded->w) + "x" + std::to_string(loaded->h) +
                      ") than its header says (" + std::to_string(h.width) + "x" + std::to_string(h.height) + ")");
    }
    // PNGs with an alpha channel (palette ones included) usually load in RGBA32 already and are
    // kept as they are; the rest are converted once.
    if (loaded->format->format != SDL_PIXELFORMAT_RGBA32)
        loaded.reset(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!loaded) return failed("cannot be decoded (" + printable(SDL_GetError(), 100) + ")");
    DecodedPicture out;
    out.surface = std::move(loaded);
    // A JPEG has no alpha: every pixel is opaque.
    out.opaque = h.format == PictureFormat::Jpeg ? PixelRect{0, 0, out.surface->w, out.surface->h}
                                                 : findOpaqueBounds(*out.surface);
    return out;
}

DecodedPicture decodePicture(const std::string& path) {
    std::string bytes;
    ReadFault fault;
    if (!readRegularFile(path, kMaxPictureFileBytes, bytes, fault)) {
        DecodedPicture out;
        out.missing = fault.missing;
        out.problem = fault.text;
        return out;
    }
    return decodePictureBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

void holdPictureFormats() {
    static const bool held = [] {
        for (Uint32 f :
             {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_BGRA32, SDL_PIXELFORMAT_RGBA8888,
              SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_BGR24, SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_BGR888})
            SDL_AllocFormat(f);  // never freed
        return true;
    }();
    (void)held;
}

std::string placeholderWarning(const std::string& name, const std::string& path, const std::string& folder,
                               const std::string& problem, bool missing) {
    std::error_code ec;
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec))
        return "asset folder " + printable(folder, 200) + " is missing: every picture shows as a placeholder";
    std::string shown = "picture \"" + printable(name, 100) + "\" (" + printable(path, 200) + ")";
    if (missing) return "missing " + shown + ": showing a placeholder";
    return shown + " " + problem + ": showing a placeholder";
}

}  // namespace eng

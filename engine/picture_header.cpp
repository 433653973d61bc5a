/*
 * Reads the width and height a PNG or JPEG declares, without decoding it, and words the warnings
 * for pictures that cannot be shown. readPictureSize tells the format by its signature and hands
 * the open file to that format's parser, which relies on the read position it is given.
 * pictureSizeProblem turns the result into a reason, and placeholderWarning builds the full
 * message around it.
 */
#include "engine/picture_header.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "engine/printable.h"

namespace eng {
namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

bool readBytes(std::FILE* f, unsigned char* out, size_t n) {
    return std::fread(out, 1, n, f) == n;
}

unsigned be16(const unsigned char* p) {
    return unsigned(p[0]) << 8 | p[1];
}

uint32_t be32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// After the 8-byte signature the first chunk is IHDR: length, type, width, height.
bool pngSize(std::FILE* f, int& w, int& h) {
    unsigned char b[16];
    // IHDR data is 13 bytes long. The 16 bytes read cover length, type, width and height, so the
    // size starts at b + 8.
    if (!readBytes(f, b, sizeof b) || be32(b) != 13 || b[4] != 'I' || b[5] != 'H' || b[6] != 'D' || b[7] != 'R')
        return false;
    uint32_t width = be32(b + 8), height = be32(b + 12);
    // Checked before the casts, as a larger value would not fit an int.
    if (width > 0x7fffffff || height > 0x7fffffff) return false;
    w = int(width), h = int(height);
    return true;
}

// Segments follow one another up to the frame header (a SOF marker) that holds the size.
bool jpegSize(std::FILE* f, int& w, int& h) {
    unsigned char b[8];
    for (int segments = 0; segments < 1000; ++segments) {
        int c = std::fgetc(f);
        if (c != 0xFF) return false;
        while (c == 0xFF) c = std::fgetc(f);  // fill bytes
        if (c == EOF) return false;
        if (c == 0x01 || (c >= 0xD0 && c <= 0xD7)) continue;  // markers without a segment
        if (!readBytes(f, b, 2)) return false;
        unsigned length = be16(b);
        if (length < 2) return false;
        // C4, C8 and CC lie within the SOF range but are not frame headers, so they are skipped
        // like other segments.
        bool frame = c >= 0xC0 && c <= 0xCF && c != 0xC4 && c != 0xC8 && c != 0xCC;
        if (frame) {
            // The length counts its own two bytes, so 7 is the least that holds these five:
            // precision, then height, then width.
            if (length < 7 || !readBytes(f, b, 5)) return false;
            h = int(be16(b + 1)), w = int(be16(b + 3));
            return true;
        }
        // Two bytes of the length are already read: a length of 16 skips 14 more.
        if (std::fseek(f, long(length) - 2, SEEK_CUR) != 0) return false;
    }
    return false;
}

}  // namespace

bool readPictureSize(const std::string& path, int& width, int& height) {
    File f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) return false;
    unsigned char sig[8];
    // Two bytes settle JPEG and leave the file at the next marker, where jpegSize must start.
    if (!readBytes(f.get(), sig, 2)) return false;
    if (sig[0] == 0xFF && sig[1] == 0xD8) return jpegSize(f.get(), width, height);
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!readBytes(f.get(), sig + 2, 6)) return false;
    for (int i = 0; i < 8; ++i)
        if (sig[i] != png[i]) return false;
    return pngSize(f.get(), width, height);
}

std::string pictureSizeProblem(const std::string& path) {
    int w = 0, h = 0;
    if (!readPictureSize(path, w, h)) return "not a PNG or JPEG picture";
    if (w > kMaxPictureSide || h > kMaxPictureSide)
        return "too large (" + std::to_string(w) + "x" + std::to_string(h) + ", at most " +
               std::to_string(kMaxPictureSide) + " pixels a side)";
    return {};
}

std::string placeholderWarning(const std::string& name, const std::string& path, const std::string& folder,
                               const std::string& decodeError) {
    // With ec, a failing file check returns false instead of throwing. The folder is tested first,
    // and its message names no picture, so the text is the same for all of them.
    std::error_code ec;
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec))
        return "asset folder " + printable(folder, 200) + " is missing: every picture shows as a placeholder";
    std::string shown = "picture \"" + printable(name, 100) + "\" (" + printable(path, 200) + ")";
    if (!std::filesystem::exists(path, ec)) return "missing " + shown + ": showing a placeholder";
    std::string problem = pictureSizeProblem(path);
    if (problem.empty())
        return shown + " cannot be decoded (" + printable(decodeError, 100) + "): showing a placeholder";
    return shown + " is " + problem + ": showing a placeholder";
}

}  // namespace eng

// The pixel size a picture file declares in its header, read before anything is decoded, so that
// a file claiming to be huge is refused instead of taking gigabytes.
#pragma once

#include <string>

namespace eng {

// Larger pictures are refused: 4096 x 4096 RGBA pixels are already 64 MiB.
constexpr int kMaxPictureSide = 4096;

// Width and height from a PNG or JPEG header; false for any other file or a header cut short.
bool readPictureSize(const std::string& path, int& width, int& height);

// Empty when the file may be decoded; else what is wrong with it (not PNG or JPEG, too large).
std::string pictureSizeProblem(const std::string& path);

// The warning for a picture shown as a placeholder: its folder is missing (one warning for all
// of them), the file is missing, or the file is refused or cannot be decoded (`decodeError`).
std::string placeholderWarning(const std::string& name, const std::string& path, const std::string& folder,
                               const std::string& decodeError);

}  // namespace eng

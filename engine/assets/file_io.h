// Files from outside the program (settings, play scripts, pictures, sounds) are read one way:
// opened without waiting, so a FIFO or a device is refused at once instead of blocking; only a
// regular file is read; and never more than a limit, so a folder's or a device's huge reported
// size cannot ask for gigabytes. Writes go through one loop that survives signals.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <string>

namespace eng {

// Opens for reading without blocking (and, unless `followLinks`, never through a symbolic link);
// -1 with errno as open() leaves it.
int openForReading(const std::string& path, bool followLinks = true);

// What a file that is not a regular one is, for messages: "a folder", "a FIFO", "a device", ...
const char* fileKind(mode_t mode);

// Reads the open file to its end, at most limit + 1 bytes (one more tells that it is too large);
// false with errno in `err` when a read fails.
bool readAtMost(int fd, size_t limit, std::string& bytes, int& err);

// Why a file from outside was not read, as words that follow its name: "is a folder, not a
// regular file", "is larger than 1 MiB", "cannot be read (Permission denied)". `missing` tells a
// file that is not there from the other faults.
struct ReadFault {
    std::string text;
    bool missing = false;
};
// Opens the regular file at `path` if it holds at most `limit` bytes; -1 with `fault` set.
int openRegularFile(const std::string& path, size_t limit, ReadFault& fault);
// Reads the whole regular file at `path`, at most `limit` bytes; false with `fault` set.
bool readRegularFile(const std::string& path, size_t limit, std::string& bytes, ReadFault& fault);

// The size limit as a message names it ("1 MiB", "64 KiB", "100 bytes").
std::string sizeText(size_t bytes);

// Writes all of it, again after a signal and after a short write; false with errno.
bool writeAll(int fd, const void* data, size_t size);

}  // namespace eng

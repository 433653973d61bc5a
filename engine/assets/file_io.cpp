/*
 * Opens, checks, reads and writes files through plain descriptors, turning failures into words for
 * a message. readRegularFile() builds on openRegularFile(), which checks kind and size, and on
 * readAtMost(), which bounds the bytes taken. A descriptor handed back by an open function is the
 * caller's to close.
 */
#include "engine/assets/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace eng {

int openForReading(const std::string& path, bool followLinks) {
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (followLinks ? 0 : O_NOFOLLOW);
    return ::open(path.c_str(), flags);
}

const char* fileKind(mode_t mode) {
    if (S_ISREG(mode)) return "a regular file";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    return "something else";
}

bool readAtMost(int fd, size_t limit, std::string& bytes, int& err) {
    bytes.clear();
    char buffer[65536];
    while (bytes.size() <= limit) {
        // Asks for one byte past the limit at most: with a limit of 100 the loop ends at 101
        // bytes, which the caller sees as too large.
        ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, limit + 1 - bytes.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            err = errno;
            return false;
        }
        if (n == 0) break;
        bytes.append(buffer, size_t(n));
    }
    return true;
}

std::string sizeText(size_t bytes) {
    // A unit is used only when it divides evenly: 2048 gives "2 KiB", but 1536 stays "1536 bytes".
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

int openRegularFile(const std::string& path, size_t limit, ReadFault& fault) {
    fault = {};
    auto failed = [&](int err) {
        // ENOTDIR counts as missing too: a part of the path that should be a folder is something
        // else.
        fault.missing = err == ENOENT || err == ENOTDIR;
        fault.text = std::string("cannot be read (") + std::strerror(err) + ")";
    };
    int fd = openForReading(path);
    if (fd < 0) {
        failed(errno);
        return -1;
    }
    // Asked of the open descriptor, not the path, so the file checked is the one that will be
    // read.
    struct stat st;
    if (::fstat(fd, &st) != 0)
        failed(errno);
    else if (!S_ISREG(st.st_mode))
        fault.text = std::string("is ") + fileKind(st.st_mode) + ", not a regular file";
    else if (uintmax_t(st.st_size) > limit)
        fault.text = "is larger than " + sizeText(limit);
    // An empty text means no fault, so each failing branch above must set it.
    if (fault.text.empty()) return fd;
    ::close(fd);
    return -1;
}

bool readRegularFile(const std::string& path, size_t limit, std::string& bytes, ReadFault& fault) {
    bytes.clear();
    int fd = openRegularFile(path, limit, fault);
    if (fd < 0) return false;
    int err = 0;
    if (!readAtMost(fd, limit, bytes, err))
        fault.text = std::string("cannot be read (") + std::strerror(err) + ")";
    else if (bytes.size() > limit)  // it grew while it was read
        fault.text = "is larger than " + sizeText(limit);
    ::close(fd);
    if (fault.text.empty()) return true;
    // Clears what was read before the fault, so a caller never gets part of a file.
    bytes.clear();
    return false;
}

bool writeAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of 0 bytes sets no errno, so one is given here for the caller to report.
            if (n == 0) errno = EIO;
            return false;
        }
        p += n;
        size -= size_t(n);
    }
    return true;
}

}  // namespace eng

/*
 * Keeps integers in one JSON object, which open() reads whole and a set writes back whole. Until
 * open() is given a path, values live in memory only. Saving builds a second file and renames it
 * over the store, so a failed write leaves the previous one in place.
 */
#include "engine/settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/log.h"
#include "engine/trace.h"

namespace eng {
namespace fs = std::filesystem;

UserDefault& UserDefault::instance() {
    static UserDefault store;
    return store;
}

std::string UserDefault::defaultPath() {
    // A variable that is set but empty counts as unset; with neither usable, the file lands in the
    // working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/pizza/settings.json";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/pizza/settings.json";
    return "pizza-settings.json";
}

void UserDefault::open(const std::string& path) {
    path_ = path;
    // Emptied before reading, so values from an earlier path cannot carry over when the new file
    // is missing or damaged.
    data_ = nlohmann::json::object();
    std::error_code ec;
    if (!fs::exists(path, ec)) return;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Without exceptions a syntax error gives a discarded value. Valid JSON such as [1] is refused
    // as well, since lookups need an object.
    auto parsed = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
    if (!in.bad() && !parsed.is_discarded() && parsed.is_object()) {
        data_ = std::move(parsed);
        return;
    }
    // Keep the bad file for whoever wants to look at it; never overwrite an earlier one.
    std::string aside = path + ".corrupt";
    for (int n = 1; fs::exists(aside, ec); ++n) aside = path + ".corrupt." + std::to_string(n);
    fs::rename(path, aside, ec);
    warning("settings file " + path + " is unreadable; starting with empty settings (old file kept as " + aside + ")");
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) const {
    auto it = data_.find(key);
    if (it == data_.end()) return defaultValue;
    if (it->is_number_integer()) return it->get<int>();
    // The fraction is cut off: 2.9 reads as 2. Text, booleans and null fall through to the
    // default.
    if (it->is_number()) return static_cast<int>(it->get<double>());
    return defaultValue;
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    // Changed in memory first, so the game goes on with the new value even when saving fails.
    data_[key] = value;
    Trace::instance().emit("store", {{"key", key}, {"value", value}});
    if (!path_.empty() && !save()) warning("cannot save settings to " + path_ + ": " + std::strerror(errno));
}

bool UserDefault::save() {
    std::error_code ec;
    fs::path target(path_);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // Kept in the same folder because a rename cannot cross file systems.
    std::string tmp = path_ + ".tmp";
    std::string text = data_.dump(2) + "\n";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        // A write may take only part of the text, so the loop moves on by what was taken; an
        // interrupted call is simply repeated.
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        p += n;
        left -= size_t(n);
    }
    // Flushed before the rename, so the store's name does not lead to contents still missing from
    // the disk.
    bool ok = ::fsync(fd) == 0;
    // close() stands on the left of && so that the descriptor is released even after a failed
    // flush.
    ok = ::close(fd) == 0 && ok;
    if (!ok || std::rename(tmp.c_str(), path_.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace eng

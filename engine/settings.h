// The persistent settings store: integers under text keys, kept in a JSON file.
// Every write replaces the file atomically (temporary file, flush, rename), so a crash or a
// pulled battery leaves either the old or the new store, never half of one.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace eng {

class UserDefault {
public:
    static UserDefault& instance();

    // Opens the store kept in the file. A missing file is an empty store; an unreadable one is
    // moved aside (FILE.corrupt, FILE.corrupt.1, ...), reported once and replaced by an empty store.
    void open(const std::string& path);
    const std::string& path() const { return path_; }

    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    void setIntegerForKey(const std::string& key, int value);

    // The per-user default: $XDG_DATA_HOME/pizza/settings.json, else ~/.local/share/pizza/settings.json.
    static std::string defaultPath();

private:
    bool save();
    std::string path_;
    nlohmann::json data_ = nlohmann::json::object();
};

}  // namespace eng

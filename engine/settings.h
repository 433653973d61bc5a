// The persistent settings store: integers under text keys, kept in a JSON file.
// Every write goes to a fresh temporary file of its own beside the store (created exclusively,
// never through a link), is flushed to disk and renamed over the store, so a crash, a pulled
// battery or a second game writing at the same moment leaves one complete file, never half of one.
#pragma once

#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace eng {

class UserDefault {
public:
    static UserDefault& instance();

    // A settings file holds a handful of keys; anything larger is not one of ours.
    static constexpr size_t kMaxFileBytes = 1 << 20;

    // Opens the store kept in the file; an empty path keeps the store in memory only.
    // A missing file is an empty store. A damaged one is moved aside (FILE.corrupt,
    // FILE.corrupt.1, ...), reported once and replaced by an empty store. A file that cannot be
    // read (no permission) or is no regular file (a folder, a device, a FIFO, a link) is reported
    // and left alone: the game then plays with settings kept in memory only.
    void open(const std::string& path);
    const std::string& path() const { return path_; }
    // False when writes stay in memory (no path, or the file was refused at open).
    bool persistent() const { return persistent_; }

    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    void setIntegerForKey(const std::string& key, int value);

    // The per-user default: $XDG_DATA_HOME/pizza/settings.json, else ~/.local/share/pizza/settings.json.
    static std::string defaultPath();

    // Called after each successful save; a page uses it to copy the file to lasting storage.
    void setSavedHook(std::function<void()> hook) { savedHook_ = std::move(hook); }

private:
    bool save();
    std::string path_;
    bool persistent_ = false;
    nlohmann::json data_ = nlohmann::json::object();
    std::function<void()> savedHook_;
};

// The text of a settings file as a store: true with its object, or false with what is wrong.
bool parseSettings(const std::string& text, nlohmann::json& out, std::string& fault);
// A stored value read as an integer: a number within int's range (a fraction is cut off), else
// the default.
int settingAsInteger(const nlohmann::json& value, int defaultValue);

// Temporary files of writes that never finished (the game was killed) are recognised by name:
// the store's file name, ".tmp-" and six letters or digits.
bool isStoreTempName(const std::string& storeFileName, const std::string& candidate);

}  // namespace eng

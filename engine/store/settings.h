// The persistent settings store: integers under text keys, kept in a JSON file.
// Every write goes to a fresh temporary file of its own beside the store (created exclusively,
// never through a link), is flushed to disk and renamed over the store, so a crash, a pulled
// battery or a second game writing at the same moment leaves one complete file, never half of one.
// Writes are saved before setIntegerForKey returns, unless write-behind is on (the desktop window,
// where the flush to disk would stall a frame): then one writer thread saves the newest text while
// the game goes on, and flush() waits for it; a crash then may lose the last moment's writes, still
// leaving a complete file. The web build has no threads and always saves at once.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "engine/store/settings_text.h"

namespace eng {

class UserDefault {
public:
    static UserDefault& instance();
    // Waits for a write still being saved; one that fails then is reported on standard error.
    ~UserDefault();

    static constexpr size_t kMaxFileBytes = kMaxSettingsBytes;
    // Failed saves are warned of at most once in this many seconds of game time.
    static constexpr double kSaveWarningInterval = 10;

    // Opens the store kept in the file (after the writes to the one open before are saved); an
    // empty path keeps the store in memory only.
    // A missing file is an empty store. A damaged one is moved aside (FILE.corrupt,
    // FILE.corrupt.1, ...), reported once and replaced by an empty store. A file that cannot be
    // read (no permission) or is no regular file (a folder, a device, a FIFO, a link) is reported
    // and left alone: the game then plays with settings kept in memory only.
    void open(const std::string& path);
    const std::string& path() const { return path_; }
    // False when writes stay in memory (no path, or the file was refused at open).
    bool persistent() const { return persistent_; }

    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    // Keeps the value and emits "store" at once; a save that fails is reported as a warning
    // (in write-behind mode on the next call into the store, poll() or flush()), at most one
    // every kSaveWarningInterval seconds of game time, which counts the failures it sums up.
    void setIntegerForKey(const std::string& key, int value);

    // In write-behind mode a write only hands the store's text to the writer thread. A text
    // waiting there is replaced by a newer one, and texts reach the file in the order they were
    // made, so the file goes from one complete store to a later one. Turning it off flushes.
    void setWriteBehind(bool on);
    bool writeBehind() const { return writeBehind_; }
    // Waits until every write handed over is saved (or has failed), then reports failures. Every
    // way out of the game calls it, so that nothing chosen is lost at exit.
    void flush();
    // Waits until every write handed over is saved (or has failed), and reports nothing: safe on
    // any thread, for a way out that cannot wait for the game's thread.
    void waitForSaves();
    // Reports, as warnings and on the calling thread, saves the writer thread found to fail;
    // cheap enough for every frame. The writer never touches the trace itself.
    void poll();
    // How many times the file has been written since start (writes that coalesced count once).
    unsigned long filesWritten() const { return filesWritten_.load(); }

    // The per-user default for the game's store folder (AppConfig::storeFolder):
    // $XDG_DATA_HOME/<folder>/settings.json, else ~/.local/share/<folder>/settings.json; empty
    // (settings in memory) when neither names an absolute folder.
    static std::string defaultPath(const std::string& folder);

    // Called after each successful save made on the caller's thread (not in write-behind mode,
    // which the web build, the one user of the hook, never turns on); a page uses it to copy the
    // file to lasting storage.
    void setSavedHook(std::function<void()> hook) { savedHook_ = std::move(hook); }

private:
    struct Writer;
    void reportFailures();
    void saveFailed(const std::string& path, int err, unsigned long count);
    void stopWriter();
    static void forgetWriterAfterFork();

    std::string path_;
    bool persistent_ = false;
    bool writeBehind_ = false;
    SettingsMembers members_;
    std::function<void()> savedHook_;
    std::unique_ptr<Writer> writer_;
    std::atomic<unsigned long> filesWritten_{0};
    bool warnedFailures_ = false;
    double lastFailureWarning_ = 0;
    unsigned long unsaidFailures_ = 0;
};

// Temporary files of writes that never finished (the game was killed) are recognised by name:
// the store's file name, ".tmp-" and six letters or digits.
bool isStoreTempName(const std::string& storeFileName, const std::string& candidate);

}  // namespace eng

#include "engine/store/settings.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "engine/assets/file_io.h"
#include "engine/base/printable.h"
#include "engine/diag/log.h"
#include "engine/diag/trace.h"

namespace eng {
namespace fs = std::filesystem;

namespace {

constexpr const char* kTempInfix = ".tmp-";
constexpr size_t kTempRandom = 6;
static_assert(UserDefault::kMaxFileBytes == 1 << 20, "the message below names the limit");

std::string shown(const std::string& path) {
    return printable(path, 200);
}

std::string errorText(int err) {
    return std::strerror(err);
}

struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const FileId&) const = default;
};

FileId idOf(const struct stat& st) {
    return {st.st_dev, st.st_ino};
}

bool idOfName(const std::string& name, FileId& id) {
    struct stat st;
    if (::lstat(name.c_str(), &st) != 0) return false;
    id = idOf(st);
    return true;
}

// Renames without ever replacing what is at `to`; false with errno (EEXIST when `to` exists).
bool renameNoReplace(const std::string& from, const std::string& to) {
#if defined(SYS_renameat2)
    constexpr unsigned kNoReplace = 1;  // RENAME_NOREPLACE, which the C library may not declare
    if (::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), kNoReplace) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // File systems without it: a hard link is made only where no name is yet; the old name goes
    // only while it still names the same file.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    FileId a, b;
    if (idOfName(from, a) && idOfName(to, b) && a == b) ::unlink(from.c_str());
    return true;
}

enum class Aside { Moved, Replaced, Failed };

// Moves the damaged file (known by its identity) to the first free FILE.corrupt name. Another
// game may have renamed a good file over it meanwhile; such a file is put back (or dropped when an
// even newer one already took its place) and the caller reads the store again.
Aside moveAside(const std::string& path, FileId damaged, std::string& aside, int& err) {
    for (int n = 0;; ++n) {
        aside = path + ".corrupt";  // appended: GCC 12 warns of an overlap in the inlined insert
        if (n) aside.append(".").append(std::to_string(n));
        if (renameNoReplace(path, aside)) break;
        if (errno == ENOENT) return Aside::Replaced;
        if (errno != EEXIST || n >= 1000) {
            err = errno;
            return Aside::Failed;
        }
    }
    FileId moved;
    if (idOfName(aside, moved) && moved == damaged) return Aside::Moved;
    if (!renameNoReplace(aside, path) && errno == EEXIST) ::unlink(aside.c_str());
    return Aside::Replaced;
}

std::string folderOf(const std::string& path) {
    fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

std::string fileNameOf(const std::string& path) {
    return fs::path(path).filename().string();
}

// Temporary files left by games that were killed in the middle of a write. A game that is writing
// holds a lock on its temporary file from the moment it is made until it has been renamed, so a
// file whose lock can be taken belongs to nobody alive. The writer checks, once it holds its
// lock, that its name still leads to its file, in case the file was taken for a stale one in the
// moment between making and locking it.
void removeStaleTemps(const std::string& path) {
    std::string folder = folderOf(path), base = fileNameOf(path);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (!isStoreTempName(base, name)) continue;
        std::string full = folder + "/" + name;
        int fd = openForReading(full, /*followLinks=*/false);
        if (fd < 0) continue;
        struct stat st;
        FileId named;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && idOfName(full, named) && named == idOf(st))
            ::unlink(full.c_str());
        ::close(fd);
    }
    ::closedir(dir);
}

std::string randomLetters() {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Not the C library's generator: the game's own random draws must stay as they are.
    std::random_device device;
    std::string out;
    for (size_t i = 0; i < kTempRandom; ++i) out.push_back(letters[device() % (sizeof letters - 1)]);
    return out;
}

// Saves the text as the store's file; false with errno. Touches nothing but the file system, so
// the writer thread may run it.
bool saveFile(const std::string& path, const std::string& text) {
    std::error_code ec;
    std::string folder = folderOf(path);
    fs::create_directories(folder, ec);
    // The new file keeps the mode of the one it replaces (a read-only store stays read-only).
    struct stat old;
    bool keepMode = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    std::string tmp;
    int fd = -1;
    for (int tries = 0; fd < 0; ++tries) {
        tmp = folder + "/" + fileNameOf(path) + kTempInfix + randomLetters();
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || tries >= 100)) return false;
        if (fd < 0) continue;
        struct stat mine;
        FileId named;
        bool locked = ::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &mine) == 0;
        if (!locked) ::unlink(tmp.c_str());
        if (!locked || !idOfName(tmp, named) || named != idOf(mine)) {
            // Taken for a stale file by a game starting up (it is gone already); make another.
            ::close(fd);
            fd = -1;
            if (tries >= 100) return false;
        }
    }
    auto fail = [&] {
        int err = errno;
        ::unlink(tmp.c_str());
        ::close(fd);
        errno = err;
        return false;
    };
    if (keepMode && ::fchmod(fd, old.st_mode & 07777) != 0) return fail();
    if (!writeAll(fd, text.data(), text.size()) || ::fsync(fd) != 0) return fail();
    // Renamed while the lock is held, so that no starting game can take it for a stale file.
    if (std::rename(tmp.c_str(), path.c_str()) != 0) return fail();
    ::close(fd);
    // The new name lives in the folder: without this a power cut can bring back the old file.
    // A folder that cannot be synced (some file systems refuse) leaves the save as good as before.
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

std::string saveFailure(const std::string& path, int err) {
    return "cannot save settings to " + shown(path) + ": " + errorText(err);
}

}  // namespace

// The writer thread and what it shares with the game's thread, all under `lock`. Only the newest
// text waits; it is taken only once the save before it has ended, so no text overtakes a later one.
struct UserDefault::Writer {
    std::mutex lock;
    std::condition_variable wake, idle;
    std::string path, text;
    bool waiting = false, saving = false, stop = false;
    struct Failure {
        std::string path;
        int err = 0;
        unsigned long count = 0;  // failed saves in a row with this path and errno
    };
    std::vector<Failure> failures;  // for the game's thread
    std::atomic<bool> failed{false};
    std::thread thread;

    void run(std::atomic<unsigned long>& written) {
        std::unique_lock hold(lock);
        for (;;) {
            wake.wait(hold, [&] { return waiting || stop; });
            if (!waiting) return;  // stopping, with nothing left to save
            std::string file = path, content = std::move(text);
            waiting = false;
            saving = true;
            hold.unlock();
            bool ok = saveFile(file, content);
            int err = errno;
            hold.lock();
            saving = false;
            if (ok) {
                ++written;
            } else {
                if (failures.empty() || failures.back().path != file || failures.back().err != err)
                    failures.push_back({file, err, 0});
                ++failures.back().count;
                failed = true;
            }
            if (!waiting) idle.notify_all();
        }
    }
};

bool isStoreTempName(const std::string& base, const std::string& name) {
    std::string prefix = base + kTempInfix;
    if (name.size() != prefix.size() + kTempRandom || name.compare(0, prefix.size(), prefix) != 0) return false;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

UserDefault& UserDefault::instance() {
    static UserDefault store;
    return store;
}

UserDefault::~UserDefault() {
    if (!writer_) return;
    stopWriter();
    // The trace and the warning log may be gone by now: standard error is all that is left.
    for (auto& f : writer_->failures) std::fprintf(stderr, "warning: %s\n", saveFailure(f.path, f.err).c_str());
}

void UserDefault::setWriteBehind(bool on) {
    if (!on) {
        flush();
        stopWriter();
    }
    writeBehind_ = on;
}

void UserDefault::flush() {
    if (!writer_) return;
    waitForSaves();
    reportFailures();
}

void UserDefault::waitForSaves() {
    if (Writer* w = writer_.get()) {
        std::unique_lock hold(w->lock);
        w->idle.wait(hold, [&] { return !w->waiting && !w->saving; });
    }
}

void UserDefault::poll() {
    if (writer_ && writer_->failed.load(std::memory_order_relaxed)) reportFailures();
}

void UserDefault::reportFailures() {
    if (!writer_) return;
    std::vector<Writer::Failure> found;
    {
        std::lock_guard hold(writer_->lock);
        found.swap(writer_->failures);
        writer_->failed = false;
    }
    for (auto& f : found) saveFailed(f.path, f.err, f.count);
}

void UserDefault::saveFailed(const std::string& path, int err, unsigned long count) {
    // Every failure is said, but no more often than once in so much game time, so a disk that
    // stays full does not flood the trace: the next warning counts those not said.
    unsaidFailures_ += count;
    double now = Trace::instance().clock();
    if (warnedFailures_ && now >= lastFailureWarning_ && now - lastFailureWarning_ < kSaveWarningInterval) return;
    std::string text = saveFailure(path, err);
    if (unsaidFailures_ > 1) text += " (" + std::to_string(unsaidFailures_) + " saves failed since the last warning)";
    repeatableWarning(text);
    warnedFailures_ = true;
    lastFailureWarning_ = now;
    unsaidFailures_ = 0;
}

void UserDefault::stopWriter() {
    if (!writer_ || !writer_->thread.joinable()) return;
    {
        std::lock_guard hold(writer_->lock);
        writer_->stop = true;
    }
    writer_->wake.notify_one();
    writer_->thread.join();  // after it has saved what was waiting
    writer_->stop = false;
}

void UserDefault::forgetWriterAfterFork() {
    // A forked child has no writer thread, and its lock may have been held by that thread: the
    // child starts a writer of its own when it needs one. The parent saves what was waiting. The
    // old one is kept where the leak checker can see it, as destroying it would end the process.
    static std::vector<Writer*> orphans;
    UserDefault& store = instance();
    if (store.writer_) orphans.push_back(store.writer_.release());
}

std::string UserDefault::defaultPath(const std::string& folder) {
    // The base directory rules: a relative XDG_DATA_HOME is ignored, as is a relative HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return std::string(xdg) + "/" + folder + "/settings.json";
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::string(home) + "/.local/share/" + folder + "/settings.json";
    return "";
}

void UserDefault::open(const std::string& path) {
    flush();
    path_ = path;
    members_.clear();
    warnedFailures_ = false, unsaidFailures_ = 0;
    persistent_ = false;
    if (path.empty()) return;
    const std::string inMemory = "; the file is left alone and settings are kept in memory only";
    removeStaleTemps(path);
    // A damaged file is read again after another game replaced it while it was being moved aside.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Non-blocking, so that a FIFO or a device cannot stall the start; never through a link.
        int fd = openForReading(path, /*followLinks=*/false);
        if (fd < 0) {
            int err = errno;
            if (err == ENOENT || err == ENOTDIR) {
                persistent_ = true;  // a fresh store: the first write makes the file
                return;
            }
            if (err == ELOOP)
                warning("settings file " + shown(path) + " is a symbolic link" + inMemory);
            else
                warning("cannot read settings file " + shown(path) + ": " + errorText(err) + inMemory);
            return;
        }
        struct stat st;
        std::string text, fault;
        int err = 0;
        bool ok = ::fstat(fd, &st) == 0;
        if (!ok) err = errno;
        if (ok && !S_ISREG(st.st_mode)) {
            ::close(fd);
            warning("settings file " + shown(path) + " is " + fileKind(st.st_mode) + ", not a regular file" + inMemory);
            return;
        }
        // A byte past the limit is read, so that parseSettings refuses a file too large.
        if (ok) ok = readAtMost(fd, kMaxFileBytes, text, err);
        SettingsMembers parsed;
        if (ok && fault.empty() && parseSettings(text, parsed, fault)) {
            ::close(fd);
            members_ = std::move(parsed);
            persistent_ = true;
            return;
        }
        if (!ok) {
            ::close(fd);
            warning("cannot read settings file " + shown(path) + ": " + errorText(err) + inMemory);
            return;
        }
        // Keep the bad file for whoever wants to look at it; never overwrite an earlier one.
        // It stays open meanwhile, so that its identity cannot pass to a new file.
        std::string aside;
        Aside moved = moveAside(path, idOf(st), aside, err);
        ::close(fd);
        switch (moved) {
            case Aside::Moved:
                warning("settings file " + shown(path) + " is damaged (" + fault +
                        "); starting with empty settings (old file kept as " + shown(aside) + ")");
                persistent_ = true;
                return;
            case Aside::Failed:
                warning("settings file " + shown(path) + " is damaged (" + fault + ") and cannot be moved aside (" +
                        errorText(err) + ")" + inMemory);
                return;
            case Aside::Replaced: break;
        }
    }
    warning("settings file " + shown(path) + " keeps changing while it is read" + inMemory);
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) const {
    auto it = members_.find(key);
    return it == members_.end() ? defaultValue : settingAsInteger(it->second.value, defaultValue);
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    StoredMember& member = members_[key];
    if (member.key.empty()) member.key = nlohmann::json(key).dump();
    member.value = std::to_string(value);
    Trace::instance().emit("store", {{"key", key}, {"value", value}});
    if (!persistent_) return;
    std::string text = settingsText(members_);
    // What the game writes, it must read back: a file the next start would move aside as too
    // large is not written, and the one on disk stays as it is.
    if (text.size() > kMaxFileBytes) {
        warning("cannot save settings to " + shown(path_) + ": they would be larger than 1 MiB (kept in memory)");
        return;
    }
    if (writeBehind_) {
        reportFailures();
        if (!writer_) {
            static bool forkHandled = ::pthread_atfork(nullptr, nullptr, &forgetWriterAfterFork) == 0;
            (void)forkHandled;
            writer_ = std::make_unique<Writer>();
        }
        {
            std::lock_guard hold(writer_->lock);
            writer_->path = path_;
            writer_->text = std::move(text);
            writer_->waiting = true;
        }
        if (!writer_->thread.joinable())
            writer_->thread = std::thread([w = writer_.get(), this] { w->run(filesWritten_); });
        writer_->wake.notify_one();
        return;
    }
    if (saveFile(path_, text)) {
        ++filesWritten_;
        if (savedHook_) savedHook_();
    } else {
        saveFailed(path_, errno, 1);
    }
}

}  // namespace eng

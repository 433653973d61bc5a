// A save survives a power cut: the new file's bytes reach the disk before it is renamed over the
// store, and the folder that holds the new name is synced after the rename. The engine is a
// shared library, so its calls to fsync resolve to the definition below, which notes what each
// call synced (a file or a folder, by its path) and then syncs it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "engine/store/settings.h"
#include "support/engine_fixture.h"

namespace {

struct Synced {
    bool folder;
    std::string path;
};

std::mutex syncedMutex;
std::vector<Synced> synced;
std::atomic<bool> noting{false};

}  // namespace

extern "C" int fsync(int fd) {
    if (noting) {
        char link[64], target[4096];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        ssize_t n = ::readlink(link, target, sizeof target - 1);
        struct stat st;
        if (n > 0 && ::fstat(fd, &st) == 0) {
            std::lock_guard<std::mutex> lock(syncedMutex);
            synced.push_back({S_ISDIR(st.st_mode), std::string(target, size_t(n))});
        }
    }
    return int(::syscall(SYS_fsync, fd));
}

namespace {

using eng::UserDefault;
namespace fs = std::filesystem;

class SettingsDurability : public EngineTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SettingsDurability, TheFileIsSyncedBeforeItsRenameAndTheFolderAfter) {
    const std::string folder = fs::canonical(dir).string(), path = folder + "/settings.json";
    auto& store = UserDefault::instance();
    store.open(path);
    store.setWriteBehind(GetParam());
    {
        std::lock_guard<std::mutex> lock(syncedMutex);
        synced.clear();
    }
    noting = true;
    store.setIntegerForKey("Pizza", 1);
    store.flush();
    noting = false;
    store.setWriteBehind(false);

    std::lock_guard<std::mutex> lock(syncedMutex);
    ASSERT_EQ(synced.size(), 2u);
    // The file is synced under its temporary name, beside the store, before the rename.
    EXPECT_FALSE(synced[0].folder);
    EXPECT_EQ(fs::path(synced[0].path).parent_path().string(), folder);
    EXPECT_NE(synced[0].path, path);
    EXPECT_TRUE(synced[1].folder) << synced[1].path;
    EXPECT_EQ(synced[1].path, folder);
    EXPECT_EQ(store.getIntegerForKey("Pizza", 0), 1);
}

INSTANTIATE_TEST_SUITE_P(Saves, SettingsDurability, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "writeBehind" : "onTheGamesThread"; });

}  // namespace

// The settings store: persistence, unknown keys, atomic writes, damaged files, and files that
// are not the store's to touch (links, folders, devices, FIFOs, files the player may not read).
#include "engine/store/settings.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/diag/trace.h"
#include "support/engine_fixture.h"

using eng::UserDefault;
namespace fs = std::filesystem;

namespace {

class SettingsTest : public EngineTest {
protected:
    std::string path() const { return dir + "/settings.json"; }
};

TEST_F(SettingsTest, AMissingFileIsAnEmptyStoreAndWritesSurviveReopening) {
    auto& store = UserDefault::instance();
    store.open(path());
    EXPECT_EQ(store.getIntegerForKey("Pizza", 0), 0);
    EXPECT_EQ(store.getIntegerForKey("Pizza", 7), 7);
    store.setIntegerForKey("Pizza", 1);
    store.setIntegerForKey("Cup", 3);
    store.open(path());
    EXPECT_EQ(store.getIntegerForKey("Pizza", 0), 1);
    EXPECT_EQ(store.getIntegerForKey("Cup", 0), 3);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);  // the store and the trace
    auto writes = trace("store");
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0]["key"], "Pizza");
    EXPECT_EQ(writes[0]["value"], 1);
}

TEST_F(SettingsTest, KeysItDoesNotKnowAreKept) {
    std::ofstream(path()) << R"({"Volume": "loud", "Other": [1, 2], "Meat": 2})";
    auto& store = UserDefault::instance();
    store.open(path());
    EXPECT_EQ(store.getIntegerForKey("Meat", 0), 2);
    EXPECT_EQ(store.getIntegerForKey("Volume", 5), 5);  // not an integer: the default
    store.setIntegerForKey("Flavour", 1);
    auto saved = nlohmann::json::parse(readAll(path()));
    EXPECT_EQ(saved["Volume"], "loud");
    EXPECT_EQ(saved["Other"], nlohmann::json::array({1, 2}));
    EXPECT_EQ(saved["Flavour"], 1);
}

// Values the game does not know come back exactly as they were written, a number too large for
// any integer or double among them; the file is written compactly.
TEST_F(SettingsTest, UnknownValuesAreKeptExactlyAsWritten) {
    std::ofstream(path()) << R"({"Big": 1e400, "Long": 123456789012345678901234567890, "Deep": [[1, {"a": -0.5e-3}]],
      "Text": "caf\u00e9 \"x\"", "Meat": 2})";
    auto& store = UserDefault::instance();
    store.open(path());
    EXPECT_TRUE(trace("warning").empty());
    EXPECT_EQ(store.getIntegerForKey("Meat", 0), 2);
    EXPECT_EQ(store.getIntegerForKey("Big", 7), 7);
    EXPECT_EQ(store.getIntegerForKey("Long", 7), 7);
    store.setIntegerForKey("Pizza", 1);
    EXPECT_EQ(readAll(path()), R"({"Big":1e400,"Deep":[[1,{"a":-0.5e-3}]],"Long":123456789012345678901234567890,)"
                               R"("Meat":2,"Pizza":1,"Text":"caf\u00e9 \"x\""})"
                               "\n");
}

// A file of a few hundred kilobytes used to grow past the limit when written back pretty-printed,
// so that the next start moved it aside and every choice was lost; one that would grow past it
// with the new choice is not written at all.
TEST_F(SettingsTest, WhatIsWrittenIsAlwaysReadBack) {
    std::string ones;
    for (int i = 0; i < 150000; ++i) ones += i ? ",1" : "1";
    std::ofstream(path()) << "{\"Other\": [" << ones << "]}";
    auto& store = UserDefault::instance();
    store.open(path());
    store.setIntegerForKey("Cup", 3);
    store.open(path());
    EXPECT_EQ(store.getIntegerForKey("Cup", 0), 3);
    EXPECT_TRUE(trace("warning").empty());

    // One byte under the limit, with no room for a new key.
    std::string full = "{\"Pad\":\"" + std::string(UserDefault::kMaxFileBytes - 12, 'x') + "\"}\n";
    ASSERT_EQ(full.size(), UserDefault::kMaxFileBytes - 1);
    std::ofstream(path()) << full;
    store.open(path());
    store.setIntegerForKey("Flavour", 2);
    EXPECT_EQ(store.getIntegerForKey("Flavour", 0), 2);  // kept in memory
    EXPECT_EQ(readAll(path()), full);
    auto warnings = trace("warning");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0]["text"].get<std::string>().find("would be larger than 1 MiB"), std::string::npos)
        << warnings[0];
}

// The limit is 1 MiB either way: a file of exactly that is read and one a byte larger is moved
// aside; a save that makes exactly that is written and one a byte larger is not.
TEST_F(SettingsTest, TheSizeLimitHoldsToTheByte) {
    const size_t limit = size_t(1) << 20;
    auto& store = UserDefault::instance();
    auto padded = [](size_t size) { return "{\"Pad\":\"" + std::string(size - 10, 'x') + "\"}"; };
    std::ofstream(path()) << padded(limit);
    store.open(path());
    EXPECT_TRUE(trace("warning").empty());
    EXPECT_EQ(readAll(path()), padded(limit));
    std::ofstream(path()) << padded(limit + 1);
    store.open(path());
    auto warnings = trace("warning");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0]["text"].get<std::string>().find("is damaged (larger than 1 MiB)"), std::string::npos)
        << warnings[0];
    EXPECT_EQ(readAll(path() + ".corrupt"), padded(limit + 1));

    // Written back: {"Pad":"x...","Pizza":1} and a line end, 21 bytes besides the padding.
    for (size_t size : {limit, limit + 1}) {
        std::ofstream(path()) << "{\"Pad\":\"" + std::string(size - 21, 'x') + "\"}";
        store.open(path());
        store.setIntegerForKey("Pizza", 1);
        bool written = readAll(path()).find("\"Pizza\":1") != std::string::npos;
        EXPECT_EQ(written, size == limit) << size;
        if (written) {
            EXPECT_EQ(readAll(path()).size(), limit);
        }
    }
    EXPECT_EQ(trace("warning").size(), 2u);  // the one that was not written
}

// Some editors save a file with a UTF-8 byte-order mark in front: the choices in it are read.
TEST_F(SettingsTest, AFileWithAByteOrderMarkIsRead) {
    std::ofstream(path(), std::ios::binary) << "\xEF\xBB\xBF{\"Meat\": 2, \"Cup\": 3}\n";
    auto& store = UserDefault::instance();
    store.open(path());
    EXPECT_TRUE(trace("warning").empty());
    EXPECT_FALSE(fs::exists(path() + ".corrupt"));
    EXPECT_EQ(store.getIntegerForKey("Meat", 0), 2);
    EXPECT_EQ(store.getIntegerForKey("Cup", 0), 3);
    store.setIntegerForKey("Pizza", 1);
    EXPECT_EQ(readAll(path()), "{\"Cup\":3,\"Meat\":2,\"Pizza\":1}\n");
}

// The interval the README gives: 10 s of game time between two warnings of failed saves.
TEST_F(SettingsTest, FailedSavesAreSaidAtMostOnceInTenSeconds) {
    std::ofstream(dir + "/plainfile") << "x";
    auto& store = UserDefault::instance();
    store.open(dir + "/plainfile/settings.json");
    store.setIntegerForKey("Pizza", 1);
    seconds(9.9);
    store.setIntegerForKey("Pizza", 0);
    EXPECT_EQ(trace("warning").size(), 1u);
    seconds(0.2);
    store.setIntegerForKey("Pizza", 1);
    EXPECT_EQ(trace("warning").size(), 2u);
}

// A disk that stays full: the first failed save is said at once, the next ones no more often than
// once in ten seconds of game time, each warning counting the failures since the one before.
TEST_F(SettingsTest, EveryFailedSaveIsSaidRateLimited) {
    std::ofstream(dir + "/plainfile") << "x";
    auto& store = UserDefault::instance();
    store.open(dir + "/plainfile/settings.json");  // its folder can never be made
    store.setIntegerForKey("Pizza", 1);
    store.setIntegerForKey("Pizza", 0);
    seconds(UserDefault::kSaveWarningInterval / 2);
    store.setIntegerForKey("Meat", 2);
    ASSERT_EQ(trace("warning").size(), 1u);
    seconds(UserDefault::kSaveWarningInterval / 2 + 0.1);
    store.setIntegerForKey("Cup", 3);
    auto warnings = trace("warning");
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0]["text"].get<std::string>().find("saves failed"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1]["text"].get<std::string>().find("cannot save settings to"), std::string::npos) << warnings[1];
    EXPECT_NE(warnings[1]["text"].get<std::string>().find("(3 saves failed since the last warning)"), std::string::npos)
        << warnings[1];
}

struct BadFile {
    const char* name;
    std::string content;
};

class UnreadableSettings : public SettingsTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(UnreadableSettings, GiveAnEmptyStoreOneWarningAndKeepTheFileAside) {
    const std::string content = GetParam().content;
    {
        std::ofstream out(path(), std::ios::binary);
        out << content;
    }
    std::ofstream(path() + ".corrupt") << "an older bad file";
    auto& store = UserDefault::instance();
    store.open(path());
    EXPECT_EQ(store.getIntegerForKey("Pizza", 0), 0);
    auto warnings = trace("warning");
    ASSERT_EQ(warnings.size(), 1u);
    std::string text = warnings[0]["text"];
    EXPECT_NE(text.find("kept as " + path() + ".corrupt.1)"), std::string::npos) << text;
    EXPECT_LT(text.size(), 300u);
    EXPECT_EQ(readAll(path() + ".corrupt.1"), content);
    EXPECT_EQ(readAll(path() + ".corrupt"), "an older bad file");
    store.setIntegerForKey("Pizza", 1);
    store.open(path());
    EXPECT_EQ(store.getIntegerForKey("Pizza", 0), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableSettings,
    ::testing::Values(BadFile{"garbage", "this is not json at all"}, BadFile{"truncated", R"({"Pizza": 1, "Flav)"},
                      BadFile{"binary", std::string("\x00\xff\xfe\x01\x02", 5)}, BadFile{"notAnObject", "[1, 2, 3]"},
                      BadFile{"empty", ""},
                      // Nested deeper than any store of ours: reading it took
                      // seconds, writing it back overflowed the stack.
                      BadFile{"deep", "{\"Other\": " + std::string(64, '[') + std::string(64, ']') + ", \"Pizza\": 1}"},
                      // Valid JSON, but far larger than any store of ours.
                      BadFile{"huge", "{" + std::string(UserDefault::kMaxFileBytes, ' ') + "}"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, AWriteThatCannotBeSavedKeepsTheValueInMemory) {
    auto& store = UserDefault::instance();
    std::ofstream(dir + "/plainfile") << "x";
    store.open(dir + "/plainfile/settings.json");  // its folder can never be made
    store.setIntegerForKey("Pizza", 1);
    EXPECT_EQ(store.getIntegerForKey("Pizza", 0), 1);
    EXPECT_EQ(trace("warning").size(), 1u);
}

TEST_F(SettingsTest, TheTemporaryFileIsNeverOpenedThroughALink) {
    // A link planted where a fixed temporary name would be, and one for every name of ours seen.
    std::ofstream(dir + "/victim.txt") << "precious";
    fs::create_symlink(dir + "/victim.txt", path() + ".tmp");
    auto& store = UserDefault::instance();
    store.open(path());
    store.setIntegerForKey("Pizza", 1);
    EXPECT_EQ(readAll(dir + "/victim.txt"), "precious");
    EXPECT_TRUE(fs::is_symlink(path() + ".tmp"));
    EXPECT_EQ(nlohmann::json::parse(readAll(path()))["Pizza"], 1);
    EXPECT_TRUE(trace("warning").empty());
}

struct IntegerCase {
    const char* json;
    int expected;  // read with default 7
};

class StoredIntegers : public SettingsTest, public ::testing::WithParamInterface<IntegerCase> {};

TEST_P(StoredIntegers, OutsideIntRangeReadAsTheDefault) {
    std::ofstream(path()) << "{\"Pizza\": " << GetParam().json << "}";
    auto& store = UserDefault::instance();
    store.open(path());
    EXPECT_EQ(store.getIntegerForKey("Pizza", 7), GetParam().expected) << GetParam().json;
}

INSTANTIATE_TEST_SUITE_P(Values, StoredIntegers,
                         ::testing::Values(IntegerCase{"1", 1}, IntegerCase{"-3", -3}, IntegerCase{"2.9", 2},
                                           IntegerCase{"2147483647", INT_MAX}, IntegerCase{"-2147483648", INT_MIN},
                                           IntegerCase{"2147483648", 7}, IntegerCase{"-2147483649", 7},
                                           IntegerCase{"4294967297", 7}, IntegerCase{"18446744073709551615", 7},
                                           IntegerCase{"-9223372036854775808", 7}, IntegerCase{"1e10", 7},
                                           IntegerCase{"-1e10", 7}, IntegerCase{"1e308", 7},
                                           IntegerCase{"2147483647.5", INT_MAX}, IntegerCase{"true", 7},
                                           IntegerCase{"\"1\"", 7}, IntegerCase{"null", 7}));

TEST_F(SettingsTest, AReadOnlyFileKeepsItsMode) {
    std::ofstream(path()) << R"({"Pizza": 0})";
    fs::permissions(path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    auto& store = UserDefault::instance();
    store.open(path());
    store.setIntegerForKey("Pizza", 1);
    struct stat st;
    ASSERT_EQ(::stat(path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_EQ(nlohmann::json::parse(readAll(path()))["Pizza"], 1);
}

// What is at the store's path and is no regular file; the setup returns false when this machine
// cannot make it (device nodes need root).
struct NotAFile {
    const char* name;
    bool (*make)(const std::string& path);
    const char* says;
};

class NotARegularFile : public SettingsTest, public ::testing::WithParamInterface<NotAFile> {};

TEST_P(NotARegularFile, IsRefusedLeftAloneAndTheGamePlaysOnInMemory) {
    if (!GetParam().make(path())) GTEST_SKIP() << "cannot make " << GetParam().name << " here (needs root)";
    struct stat before;
    ASSERT_EQ(::lstat(path().c_str(), &before), 0);
    auto& store = UserDefault::instance();
    store.open(path());  // must not block on a FIFO or read a device for ever
    EXPECT_FALSE(store.persistent());
    store.setIntegerForKey("Pizza", 1);
    EXPECT_EQ(store.getIntegerForKey("Pizza", 0), 1);
    struct stat after;
    ASSERT_EQ(::lstat(path().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    // Nothing renamed, nothing new beside it.
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"settings.json", "trace.jsonl"}));
    auto warnings = trace("warning");
    ASSERT_EQ(warnings.size(), 1u);
    std::string text = warnings[0]["text"];
    EXPECT_NE(text.find(GetParam().says), std::string::npos) << text;
    EXPECT_NE(text.find("kept in memory only"), std::string::npos) << text;
    EXPECT_EQ(text.find("corrupt"), std::string::npos) << text;
}

bool makeFolder(const std::string& p) {
    fs::create_directory(p);
    std::ofstream(p + "/inside.txt") << "x";
    return true;
}
bool makeFifo(const std::string& p) {
    return ::mkfifo(p.c_str(), 0644) == 0;
}
bool makeNullDevice(const std::string& p) {
    return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}
bool makeZeroDevice(const std::string& p) {
    return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0;
}
bool makeLink(const std::string& p) {
    fs::create_symlink("/dev/zero", p);
    return true;
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotARegularFile,
                         ::testing::Values(NotAFile{"folder", makeFolder, "is a folder"},
                                           NotAFile{"fifo", makeFifo, "is a FIFO"},
                                           NotAFile{"nullDevice", makeNullDevice, "is a device"},
                                           NotAFile{"zeroDevice", makeZeroDevice, "is a device"},
                                           NotAFile{"link", makeLink, "is a symbolic link"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, AFileThePlayerMayNotReadIsReportedAndLeftAlone) {
    const std::string content = R"({"Pizza": 1, "Cup": 2})";
    std::ofstream(path()) << content;
    fs::permissions(path(), fs::perms::owner_read | fs::perms::owner_write);
    // Root reads everything: the store is opened by a child that gives up root first.
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec);
    if (::geteuid() != 0) fs::permissions(path(), fs::perms::none);
    eng::Trace::instance().flush();
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
        auto& store = UserDefault::instance();
        store.open(path());
        store.setIntegerForKey("Pizza", 0);
        int status = store.persistent() ? 11 : store.getIntegerForKey("Pizza", 9) != 0 ? 12 : 0;
        eng::Trace::instance().flush();
        ::_exit(status);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    fs::permissions(path(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(readAll(path()), content);
    EXPECT_FALSE(fs::exists(path() + ".corrupt"));
    auto warnings = trace("warning");
    ASSERT_EQ(warnings.size(), 1u);
    std::string text = warnings[0]["text"];
    EXPECT_NE(text.find("Permission denied"), std::string::npos) << text;
    EXPECT_NE(text.find("left alone"), std::string::npos) << text;
}

TEST_F(SettingsTest, ADamagedFileThatCannotBeMovedIsNotSaidToBeKept) {
    std::ofstream(path()) << "not json";
    // A folder the player may read but not change; root may change anything, so a child gives it up.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    eng::Trace::instance().flush();
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
        UserDefault::instance().open(path());
        eng::Trace::instance().flush();
        ::_exit(UserDefault::instance().persistent() ? 11 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    fs::permissions(dir, fs::perms::owner_all);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readAll(path()), "not json");
    auto warnings = trace("warning");
    ASSERT_EQ(warnings.size(), 1u);
    std::string text = warnings[0]["text"];
    EXPECT_EQ(text.find("kept as"), std::string::npos) << text;
    EXPECT_NE(text.find("cannot be moved aside"), std::string::npos) << text;
}

TEST_F(SettingsTest, StaleTemporaryFilesOfOursAreRemovedAndNothingElse) {
    std::ofstream(path()) << R"({"Pizza": 1})";
    const std::vector<std::string> ours = {"settings.json.tmp-Ab12Cd", "settings.json.tmp-000000"};
    const std::vector<std::string> others = {"settings.json.tmp-Ab12C",  "settings.json.tmp-Ab12Cd1",
                                             "settings.json.tmp-Ab.2Cd", "other.json.tmp-Ab12Cd",
                                             "settings.json.tmp",        "settings.json.tmp-linkxx"};
    for (auto& n : ours) std::ofstream(dir + "/" + n) << "{";
    for (auto& n : others)
        if (n != "settings.json.tmp-linkxx") std::ofstream(dir + "/" + n) << "{";
    std::ofstream(dir + "/target") << "x";
    fs::create_symlink(dir + "/target", dir + "/settings.json.tmp-linkxx");
    // A writer that is alive holds the lock on its temporary file: that one stays.
    std::string live = dir + "/settings.json.tmp-Live01";
    int fd = ::open(live.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    UserDefault::instance().open(path());
    for (auto& n : ours) EXPECT_FALSE(fs::exists(dir + "/" + n)) << n;
    for (auto& n : others) EXPECT_TRUE(fs::exists(fs::symlink_status(dir + "/" + n))) << n;
    EXPECT_TRUE(fs::exists(live));
    EXPECT_TRUE(fs::exists(dir + "/target"));
    ::close(fd);
    EXPECT_EQ(UserDefault::instance().getIntegerForKey("Pizza"), 1);
}

// A page copies the file to lasting storage on this hook, so it must follow every save that
// reached the file, and only those.
TEST_F(SettingsTest, TheSavedHookFollowsEachSaveThatReachedTheFile) {
    auto& store = UserDefault::instance();
    int saved = 0;
    store.setSavedHook([&] { ++saved; });
    store.open(path());
    store.setIntegerForKey("Pizza", 1);
    store.setIntegerForKey("Flavour", 2);
    EXPECT_EQ(saved, 2);
    std::ofstream(dir + "/plainfile") << "x";
    store.open(dir + "/plainfile/settings.json");
    store.setIntegerForKey("Pizza", 0);
    store.open("");
    store.setIntegerForKey("Pizza", 0);
    EXPECT_EQ(saved, 2);
    store.setSavedHook(nullptr);
}

}  // namespace

// The settings store in write-behind mode, as the desktop window uses it: the newest value
// reaches the file once flushed, quick writes coalesce while every read finds a complete and
// later store, a save that fails is reported once and from the game's thread, and a game that
// leaves right after a write still has the value on disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "engine/diag/trace.h"
#include "engine/runtime/application.h"
#include "engine/store/settings.h"
#include "support/engine_fixture.h"

using eng::UserDefault;
namespace fs = std::filesystem;

namespace {

constexpr int kFiller = 40;

// Waits for something another thread or process does, without sleeping; gives up after a while
// far longer than any loaded machine needs, so that a fault fails instead of hanging.
bool within(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

class SettingsWriteBehind : public EngineTest {
public:
    void SetUp() override {
        EngineTest::SetUp();
        UserDefault::instance().setWriteBehind(true);
    }
    void TearDown() override {
        eng::Trace::instance().setObserver(nullptr);
        UserDefault::instance().setWriteBehind(false);
        EngineTest::TearDown();
    }

    std::string path() const { return dir + "/settings.json"; }
    // A store whose folder can never be made: every save fails with "Not a directory", even for root.
    std::string unsavable() const {
        std::ofstream(dir + "/plainfile") << "x";
        return dir + "/plainfile/settings.json";
    }
    void tick() { frames(1); }

    int tempFiles() const {
        int n = 0;
        for (auto& e : fs::directory_iterator(dir)) n += eng::isStoreTempName("settings.json", e.path().filename());
        return n;
    }
};

TEST_F(SettingsWriteBehind, AfterFlushTheFileHoldsTheNewestValueAndTheTraceIsAsBefore) {
    auto& store = UserDefault::instance();
    store.open(path());
    store.setIntegerForKey("Pizza", 1);
    store.setIntegerForKey("Cup", 2);
    store.setIntegerForKey("Pizza", 3);
    // The trace has every write at once, in order, as without write-behind.
    auto writes = trace("store");
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[2]["key"], "Pizza");
    EXPECT_EQ(writes[2]["value"], 3);
    EXPECT_EQ(store.getIntegerForKey("Pizza"), 3);
    store.flush();
    auto saved = nlohmann::json::parse(readAll(path()));
    EXPECT_EQ(saved["Pizza"], 3);
    EXPECT_EQ(saved["Cup"], 2);
    EXPECT_EQ(tempFiles(), 0);
    // Reopening right after a write reads the write back.
    store.setIntegerForKey("Pizza", 4);
    store.open(path());
    EXPECT_EQ(store.getIntegerForKey("Pizza"), 4);
    EXPECT_TRUE(trace("warning").empty());
}

TEST_F(SettingsWriteBehind, QuickWritesCoalesceAndEveryReadFindsACompleteLaterStore) {
    nlohmann::json filler = {{"Count", 0}};
    for (int i = 0; i < kFiller; ++i) filler["f" + std::to_string(i)] = i;
    std::ofstream(path()) << filler.dump(2);
    auto& store = UserDefault::instance();
    store.open(path());
    const unsigned long before = store.filesWritten();

    std::atomic<bool> stop{false};
    std::string fault;
    int reads = 0;
    std::thread reader([&] {
        int last = 0;
        // One more read after the writes were flushed, so that the last file is read too.
        for (bool more = true; more && fault.empty(); ++reads) {
            more = !stop.load();
            std::string text = readAll(path());
            auto parsed = nlohmann::json::parse(text, nullptr, false);
            if (parsed.is_discarded() || !parsed.is_object() || parsed.size() != kFiller + 1u) {
                fault = "read " + std::to_string(reads) + " is not a complete store: " + text.substr(0, 80);
                break;
            }
            int count = parsed.value("Count", -1);
            if (count < last)
                fault = "read " + std::to_string(reads) + " went back from " + std::to_string(last) + " to " +
                        std::to_string(count);
            last = count;
        }
    });
    const int writes = 2000;
    for (int k = 1; k <= writes; ++k) store.setIntegerForKey("Count", k);
    store.flush();
    stop = true;
    reader.join();

    EXPECT_EQ(fault, "");
    EXPECT_GT(reads, 1);
    EXPECT_EQ(nlohmann::json::parse(readAll(path()))["Count"], writes);
    unsigned long saves = store.filesWritten() - before;
    EXPECT_GE(saves, 1u);
    EXPECT_LT(saves, unsigned(writes)) << "every write was saved on its own";
    std::printf("[ coalesced ] %d writes, %lu saves, %d reads\n", writes, saves, reads);
    EXPECT_EQ(tempFiles(), 0);
    EXPECT_TRUE(trace("warning").empty());
}

struct Route {
    const char* name;
    bool waits;  // false: the failure may not have happened yet, so the route is taken until it has
    std::function<void(SettingsWriteBehind&)> take;
};

class FailedSave : public SettingsWriteBehind, public ::testing::WithParamInterface<Route> {};

TEST_P(FailedSave, IsOneWarningFromTheGamesThread) {
    const auto game = std::this_thread::get_id();
    std::vector<std::string> warnings;
    bool elsewhere = false;
    eng::Trace::instance().setObserver([&](const char* ev, const nlohmann::json& fields) {
        if (std::string(ev) != "warning") return;
        if (std::this_thread::get_id() != game) {
            elsewhere = true;  // the only thing done there: the trace is the game thread's
            return;
        }
        warnings.push_back(fields["text"]);
    });
    auto& store = UserDefault::instance();
    store.open(unsavable());
    store.setIntegerForKey("Pizza", 1);
    store.setIntegerForKey("Pizza", 2);
    EXPECT_EQ(store.getIntegerForKey("Pizza"), 2);
    if (GetParam().waits)
        GetParam().take(*this);
    else
        EXPECT_TRUE(within([&] {
            GetParam().take(*this);
            return !warnings.empty() || elsewhere;
        })) << "no warning came through "
            << GetParam().name;
    EXPECT_EQ(warnings.size(), 1u) << "through " << GetParam().name;
    store.flush();
    store.poll();
    EXPECT_FALSE(elsewhere) << "the writer thread wrote to the trace";
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("cannot save settings to"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("Not a directory"), std::string::npos) << warnings[0];
    EXPECT_EQ(trace("warning").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Routes, FailedSave,
    ::testing::Values(Route{"flush", true, [](SettingsWriteBehind&) { UserDefault::instance().flush(); }},
                      Route{"poll", false, [](SettingsWriteBehind&) { UserDefault::instance().poll(); }},
                      Route{"the director's frame", false, [](SettingsWriteBehind& t) { t.tick(); }},
                      Route{"the next write", false,
                            [](SettingsWriteBehind&) { UserDefault::instance().setIntegerForKey("Cup", 1); }},
                      Route{"reopening", true, [](SettingsWriteBehind& t) { UserDefault::instance().open(t.path()); }},
                      Route{"turning write-behind off", true,
                            [](SettingsWriteBehind&) { UserDefault::instance().setWriteBehind(false); }}),
    [](const auto& info) {
        std::string name;
        for (char c : std::string(info.param.name))
            if (std::isalnum(static_cast<unsigned char>(c))) name += c;
        return name;
    });

struct Leaving {
    const char* name;
    bool quit;  // else std::exit: only the store's own end saves what waits
    bool fails;
};

class LeavingRightAfterAWrite : public SettingsWriteBehind, public ::testing::WithParamInterface<Leaving> {};

TEST_P(LeavingRightAfterAWrite, LosesNothing) {
    const Leaving leave = GetParam();
    const std::string store = leave.fails ? unsavable() : path();
    // The writer thread is running when the game forks: the child must start one of its own.
    UserDefault::instance().open(path());
    UserDefault::instance().setIntegerForKey("Cup", 1);
    UserDefault::instance().flush();
    const std::string childTrace = dir + "/child.jsonl", childErr = dir + "/child-stderr.txt";
    eng::Trace::instance().flush();
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int err = ::open(childErr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err < 0 || ::dup2(err, 2) < 0) ::_exit(3);
        eng::Trace::instance().open(childTrace);
        UserDefault::instance().open(store);
        UserDefault::instance().setIntegerForKey("Pizza", 42);
        if (leave.quit) eng::Application::quit(0);
        std::exit(0);
    }
    int status = 0;
    bool ended = within([&] { return ::waitpid(child, &status, WNOHANG) == child; });
    if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    ASSERT_TRUE(ended) << "the game did not end: " << readAll(childErr);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << ": " << readAll(childErr);
    if (!leave.fails) {
        auto saved = nlohmann::json::parse(readAll(store));
        EXPECT_EQ(saved["Pizza"], 42);
        EXPECT_EQ(saved["Cup"], 1);
        EXPECT_EQ(tempFiles(), 0);
        return;
    }
    if (leave.quit) {
        // Reported in the trace, before the game says it ends.
        std::vector<std::string> events;
        std::ifstream in(childTrace);
        for (std::string line; std::getline(in, line);)
            events.push_back(nlohmann::json::parse(line)["ev"].get<std::string>());
        auto warned = std::find(events.begin(), events.end(), "warning");
        EXPECT_TRUE(warned != events.end() && std::find(warned, events.end(), "exit") != events.end())
            << readAll(childTrace);
    } else {
        EXPECT_NE(readAll(childErr).find("warning: cannot save settings to"), std::string::npos) << readAll(childErr);
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingRightAfterAWrite,
                         ::testing::Values(Leaving{"quit", true, false}, Leaving{"exit", false, false},
                                           Leaving{"quitAfterAFailedSave", true, true},
                                           Leaving{"exitAfterAFailedSave", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

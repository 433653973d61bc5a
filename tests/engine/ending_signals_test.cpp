// A game whose frame is stuck still ends on a signal, the choices already made saved first: the
// watcher ends it by that signal after the grace time.
#include "engine/platform/desktop/ending_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/store/settings.h"
#include "support/engine_fixture.h"

namespace {

class EndingSignal : public EngineTest {};

// The child once it ended (its status in `status`), or, killed after 20 s, 0.
pid_t endedWithin20s(pid_t child, int& status) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    pid_t ended = 0;
    while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (ended != child) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return 0;
    }
    return ended;
}

TEST_F(EndingSignal, AStuckGameEndsOnItWithItsChoicesSaved) {
    const std::string store = dir + "/settings.json";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        eng::catchEndingSignals(0.2);
        auto& settings = eng::UserDefault::instance();
        settings.setWriteBehind(true);
        settings.open(store);
        settings.setIntegerForKey("Meat", 3);
        char byte = 1;
        if (::write(ready[1], &byte, 1) != 1) ::_exit(3);
        for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));  // a frame that never ends
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::kill(child, SIGTERM);
    int status = 0;
    const pid_t ended = endedWithin20s(child, status);
    ASSERT_EQ(ended, child) << "the stuck game did not end on SIGTERM";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_EQ(nlohmann::json::parse(readAll(store), nullptr, false).value("Meat", -1), 3) << readAll(store);
}

// The window starts the watcher only once SDL's video is up: a signal that comes before is noted,
// and the watcher, once started, ends the stuck game by it with its choices saved.
TEST_F(EndingSignal, ASignalBeforeTheWatcherStartsIsTheWatchersOnceItDoes) {
    const std::string store = dir + "/settings.json";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        eng::catchEndingSignals(0.2, false);
        auto& settings = eng::UserDefault::instance();
        settings.setWriteBehind(true);
        settings.open(store);
        settings.setIntegerForKey("Meat", 1);
        ::raise(SIGTERM);  // noted; nothing ends the game yet
        char byte = 1;
        if (::write(ready[1], &byte, 1) != 1) ::_exit(3);
        eng::watchEndingSignals();
        for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));  // a frame that never ends
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the signal ended the game before the watcher started";
    int status = 0;
    const pid_t ended = endedWithin20s(child, status);
    ASSERT_EQ(ended, child) << "the watcher did not take the signal noted before it started";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_EQ(nlohmann::json::parse(readAll(store), nullptr, false).value("Meat", -1), 1) << readAll(store);
}

// A signal, then the game's own way out taking longer than the grace time to release what it
// holds (a window, the statics std::exit destroys, the settings store among them): the watcher
// used to go on regardless, waiting on a store that may be gone and ending the game by the
// signal in the middle of its way out. The way out claims the end first, so the game ends its
// own way; a second signal still cuts it short.
TEST_F(EndingSignal, TheWayOutOnceTakenIsNotCutShortByTheWatcher) {
    const std::string store = dir + "/settings.json";
    for (bool second : {false, true}) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            eng::catchEndingSignals(0.05);
            auto& settings = eng::UserDefault::instance();
            settings.setWriteBehind(true);
            settings.open(store);
            settings.setIntegerForKey("Meat", 2);
            ::raise(SIGTERM);  // noted, as a frame would see it
            eng::claimEnding();
            settings.flush();
            if (second) ::raise(SIGTERM);
            std::this_thread::sleep_for(std::chrono::milliseconds(600));  // a slow release
            std::exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (second)
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
        else
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(nlohmann::json::parse(readAll(store), nullptr, false).value("Meat", -1), 2) << readAll(store);
    }
}

}  // namespace

// The desktop window ended by a signal: every signal that would end the game saves the newest
// choice and ends it by its own way out. The window runs on SDL's dummy video driver, so no
// display is needed. A hang-up or a quit signal used to end the game at once, the choice made a
// moment before lost about half the time and the trace without its end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "scenes/scene_layout.h"
#include "support/engine_fixture.h"
#include "support/script.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

struct Ending {
    const char* name;
    int signal;
};

class EndingSignals : public ::testing::TestWithParam<Ending> {
protected:
    void SetUp() override { dir = testing_support::makeTempFolder("pizza-signals"); }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string dir;
};

TEST_P(EndingSignals, SaveTheChoiceJustMadeAndEndTheGameItsOwnWay) {
    const std::string script = dir + "/script.txt", trace = dir + "/trace.jsonl", store = dir + "/s.json";
    // The square shape is stored at the touch.
    std::ofstream(script)
        << Script().wait(1).tap(layout::home::play).wait(2.2).tap(layout::selection1::square).wait(60).text();
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int err = ::open((dir + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(err, 1), ::dup2(err, 2);
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::setenv("DISPLAY", ":pizza-none", 1);  // the dummy driver needs none; main() wants one named
        // The libraries behind a window keep allocations until the process ends (as in the
        // window tests); leaks are checked by the headless tests, which run the same game code.
        ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        ::alarm(60);
        ::execl(PIZZA_BINARY, PIZZA_BINARY, "--assets", PIZZA_ASSETS, "--store", store.c_str(), "--trace",
                trace.c_str(), "--script", script.c_str(), nullptr);
        ::_exit(127);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool stored = false;
    while (!stored && std::chrono::steady_clock::now() < deadline) {
        stored = readAll(trace).find("\"ev\":\"store\"") != std::string::npos;
        if (!stored) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (stored) ::kill(pid, GetParam().signal);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(stored) << "no choice was stored: " << readAll(dir + "/stderr.txt");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << ": " << readAll(dir + "/stderr.txt");
    EXPECT_NE(readAll(trace).find("\"ev\":\"exit\",\"status\":0"), std::string::npos) << readAll(trace);
    auto saved = nlohmann::json::parse(readAll(store), nullptr, false);
    EXPECT_EQ(saved.value("Pizza", -1), 1) << readAll(store);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignals,
                         ::testing::Values(Ending{"hangup", SIGHUP}, Ending{"quit", SIGQUIT}, Ending{"user1", SIGUSR1},
                                           Ending{"alarm", SIGALRM}, Ending{"terminate", SIGTERM},
                                           Ending{"interrupt", SIGINT}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

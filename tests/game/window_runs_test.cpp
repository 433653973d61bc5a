// The desktop window on SDL's dummy video driver (no display needed): the size it opens at, and
// a script that asks the window for what only headless play can do.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/engine_fixture.h"
#include "support/headless.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

class WindowRuns : public ::testing::Test {
protected:
    void SetUp() override { dir = testing_support::makeTempFolder("pizza-window"); }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Runs the window game with a script and the arguments; its exit status (128 + a signal).
    int run(const std::string& script, std::vector<std::string> extra) {
        std::ofstream(dir + "/script.txt") << script;
        std::vector<std::string> args = {PIZZA_BINARY,       "--assets", PIZZA_ASSETS,         "--store",
                                         dir + "/s.json",    "--trace",  dir + "/trace.jsonl", "--script",
                                         dir + "/script.txt"};
        args.insert(args.end(), extra.begin(), extra.end());
        pid_t pid = ::fork();
        if (pid == 0) {
            int err = ::open((dir + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(err, 1), ::dup2(err, 2);
            ::setenv("SDL_VIDEODRIVER", "dummy", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            ::setenv("DISPLAY", ":pizza-none", 1);  // the dummy driver needs none; main() wants one named
            ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            ::alarm(60);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        int status = 0;
        if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::string err() { return readAll(dir + "/stderr.txt"); }
    // The window's size as its renderer's trace line gives it.
    std::vector<int> windowSize() {
        std::ifstream in(dir + "/trace.jsonl");
        for (std::string line; std::getline(in, line);) {
            auto ev = nlohmann::json::parse(line, nullptr, false);
            if (ev.value("ev", "") == "renderer") return ev["window"].get<std::vector<int>>();
        }
        return {};
    }

    std::string dir;
};

// No size asked for opens the game's usual window; any size asked for is honoured, the design
// size too (it used to open the usual window instead).
TEST_F(WindowRuns, OpensAtTheSizeAskedFor) {
    struct Case {
        std::vector<std::string> args;
        std::vector<int> size;
    };
    const Case cases[] = {{{}, {360, 616}}, {{"--size", "640x1096"}, {640, 1096}}, {{"--size", "500x900"}, {500, 900}}};
    for (const Case& c : cases) {
        ASSERT_EQ(run("wait 0.1\nquit\n", c.args), 0) << err();
        EXPECT_EQ(windowSize(), c.size) << (c.args.empty() ? "no size" : c.args[1]);
    }
}

// A window takes no screenshots: a `shot` line used to do nothing, the run ending with status 0
// and no picture. It is refused when the script is checked, before a window opens.
TEST_F(WindowRuns, AShotInAWindowScriptIsRefusedWhenTheScriptIsChecked) {
    EXPECT_EQ(run("wait 0.1\nshot menu.png\nquit\n", {}), 2);
    EXPECT_NE(err().find("script.txt:2: 'shot' works only in headless play"), std::string::npos) << err();
    EXPECT_FALSE(fs::exists(dir + "/menu.png"));
    EXPECT_TRUE(windowSize().empty()) << "a window was opened";
}

// The sound library is not among those the game starts with: it is loaded (by the dynamic
// loader's own account) once the window opens its sound, after the first frame, and the device
// then runs.
TEST_F(WindowRuns, LoadsTheSoundLibraryOnlyAsItOpensTheSound) {
    ::setenv("LD_DEBUG", "files", 1);
    int status = run("wait 0.3\nquit\n", {});
    ::unsetenv("LD_DEBUG");
    ASSERT_EQ(status, 0) << err();
    std::string loads, line;
    std::istringstream in(err());
    while (std::getline(in, line))
        if (line.find("file=libSDL2_mixer-2.0.so.0") != std::string::npos) loads += line + "\n";
    EXPECT_NE(loads.find("dynamically loaded by"), std::string::npos) << loads;
    EXPECT_EQ(loads.find("needed by"), std::string::npos) << loads;
    std::vector<std::string> order;
    std::ifstream trace(dir + "/trace.jsonl");
    for (std::string l; std::getline(trace, l);) {
        std::string ev = nlohmann::json::parse(l, nullptr, false).value("ev", "");
        if (ev == "renderer" || ev == "audio_device") order.push_back(ev);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"renderer", "audio_device"}));
}

// Every temporary folder of the tests follows TMPDIR (they used to be made in /tmp whatever it
// said): the engine's fixture, headless runs and the tests' own.
TEST(TempFolders, AreMadeUnderTmpdir) {
    const char* before = std::getenv("TMPDIR");
    const std::string saved = before ? before : "";
    const std::string base = testing_support::makeTempFolder("pizza-tmpdir");
    ::setenv("TMPDIR", base.c_str(), 1);
    struct Probe : EngineTest {
        void TestBody() override {}
        using EngineTest::dir;
        using EngineTest::SetUp;
        using EngineTest::TearDown;
    } probe;
    probe.SetUp();
    HeadlessRun run = playScript("quit\n");
    const std::vector<std::string> made = {probe.dir, run.dir, testing_support::makeTempFolder("pizza-own")};
    probe.TearDown();
    if (before)
        ::setenv("TMPDIR", saved.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    for (const std::string& d : made) EXPECT_EQ(d.rfind(base + "/", 0), 0u) << d;
    EXPECT_EQ(run.status, 0) << run.err;
    std::error_code ec;
    fs::remove_all(base, ec);
}

}  // namespace

// The application object and what every runner shares: the way out, going to the background and
// back, and the screen size a run takes from the game.
#include "engine/runtime/application.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/diag/log.h"
#include "engine/platform/runner_common.h"
#include "engine/store/settings.h"
#include "support/engine_fixture.h"

using namespace eng;

namespace {

class RecordingApp : public Application {
public:
    RecordingApp() : Application({{320, 480}, "Recorder", {160, 240}}) {}
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    std::vector<std::string> calls;
};

class ApplicationTest : public EngineTest {
protected:
    void TearDown() override {
        setQuitHandler(nullptr);
        EngineTest::TearDown();
    }
    RecordingApp app;
};

// A page cannot end its process: its way out returns, after the trace has said the game ended.
TEST_F(ApplicationTest, QuitTracesTheExitThenTakesThePlatformsWayOut) {
    std::vector<int> statuses;
    setQuitHandler([&](int status) {
        statuses.push_back(status);
        EXPECT_EQ(trace("exit").size(), 1u);  // already written when the platform takes over
    });
    Application::quit(0);
    ASSERT_EQ(statuses, std::vector<int>{0});
    auto exits = trace("exit");
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits[0]["status"], 0);
}

TEST_F(ApplicationTest, BackgroundAndForegroundAreTracedAndHandedToTheGame) {
    sendToBackground(true);
    sendToBackground(false);
    EXPECT_EQ(app.calls, (std::vector<std::string>{"background", "foreground"}));
    auto events = trace();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["ev"], "background");
    EXPECT_EQ(events[1]["ev"], "foreground");
}

// The engine names nothing of its own: its messages, the store's folder and the variable naming
// the link opener all take the names the game's configuration gives.
TEST(ApplicationNames, ComeFromTheGamesConfiguration) {
    struct NamedApp : Application {
        NamedApp()
            : Application({.designSize = {320, 480},
                           .title = "Cake",
                           .windowSize = {160, 240},
                           .programName = "cake",
                           .storeFolder = "cake-box",
                           .envPrefix = "CAKE"}) {}
        bool applicationDidFinishLaunching() override { return true; }
        void applicationDidEnterBackground() override {}
        void applicationWillEnterForeground() override {}
    };
    EXPECT_EQ(messagePrefix(), "");
    {
        NamedApp app;
        EXPECT_EQ(messagePrefix(), "cake: ");
        EXPECT_EQ(Application::current().storeFolder, "cake-box");
        // The base directory rules: only an absolute folder counts; with none, no file at all.
        struct PathCase {
            const char* xdg;   // null: unset
            const char* home;  // null: unset
            const char* path;
        };
        const PathCase paths[] = {
            {"/data", "/home/baker", "/data/cake-box/settings.json"},
            {nullptr, "/home/baker", "/home/baker/.local/share/cake-box/settings.json"},
            {"", "/home/baker", "/home/baker/.local/share/cake-box/settings.json"},
            {"data", "/home/baker", "/home/baker/.local/share/cake-box/settings.json"},
            {"data", nullptr, ""},
            {nullptr, "", ""},
            {nullptr, "baker", ""},
            {nullptr, nullptr, ""},
        };
        for (const PathCase& c : paths) {
            c.xdg ? ::setenv("XDG_DATA_HOME", c.xdg, 1) : ::unsetenv("XDG_DATA_HOME");
            c.home ? ::setenv("HOME", c.home, 1) : ::unsetenv("HOME");
            EXPECT_EQ(UserDefault::defaultPath(Application::current().storeFolder), c.path)
                << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
        }
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("HOME");
        // <envPrefix>_URL_OPENER is the opener: one that does not exist is reported, not replaced.
        setLogEcho(false);
        ::setenv("CAKE_URL_OPENER", "/nonexistent/cake-opener", 1);
        EXPECT_FALSE(openWithSystemOpener("https://example.com/"));
        ::unsetenv("CAKE_URL_OPENER");
        setLogEcho(true);
    }
    EXPECT_EQ(Application::instance(), nullptr);
    setProgramName("");
}

TEST_F(ApplicationTest, ARunWithoutAScreenSizeTakesTheGamesDesignSize) {
    RunOptions none;
    RunOptions asked;
    asked.width = 900, asked.height = 1096;
    EXPECT_EQ(withScreenSize(none).width, 320);
    EXPECT_EQ(withScreenSize(none).height, 480);
    EXPECT_EQ(withScreenSize(asked).width, 900);
    EXPECT_EQ(withScreenSize(asked).height, 1096);
}

}  // namespace

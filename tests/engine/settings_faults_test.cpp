// The settings store under faults: two games writing the same file while a third starts, and a
// game killed (kill -9) at random moments while it writes. Every read of the file must parse and
// be one game's complete file; no temporary files may pile up.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "engine/diag/trace.h"
#include "engine/store/settings.h"
#include "support/engine_fixture.h"

using eng::UserDefault;
namespace fs = std::filesystem;

namespace {

constexpr int kFiller = 40;

class SettingsFaults : public EngineTest {
protected:
    std::string path() const { return dir + "/settings.json"; }

    // Keys that every game loads and writes back with its own: a half-written file loses some.
    void writeFiller(nlohmann::json extra = nlohmann::json::object()) {
        for (int i = 0; i < kFiller; ++i) extra["f" + std::to_string(i)] = i;
        std::ofstream(path()) << extra.dump(2);
    }

    // What a reader finds: empty when the file is one game's complete file.
    static std::string faultIn(const std::string& text, nlohmann::json& parsed) {
        parsed = nlohmann::json::parse(text, nullptr, false);
        if (parsed.is_discarded() || !parsed.is_object()) return "not a JSON object: " + text.substr(0, 80);
        for (int i = 0; i < kFiller; ++i)
            if (parsed.value("f" + std::to_string(i), -1) != i) return "a key is missing: " + text.substr(0, 80);
        return {};
    }

    int tempFiles() const {
        int n = 0;
        for (auto& e : fs::directory_iterator(dir)) n += eng::isStoreTempName("settings.json", e.path().filename());
        return n;
    }
};

TEST_F(SettingsFaults, TwoGamesWritingAtOnceLeaveACompleteFileForEveryReader) {
    writeFiller();
    const int writes = 300;
    // Both games have read the store before either writes, so each one's file holds only its own key.
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    eng::Trace::instance().flush();
    pid_t games[2];
    for (int g = 0; g < 2; ++g) {
        games[g] = ::fork();
        ASSERT_GE(games[g], 0);
        if (games[g] == 0) {
            // Each game records its own warnings: a lost write says so.
            eng::Trace::instance().open(dir + "/game" + std::to_string(g) + ".jsonl");
            auto& store = UserDefault::instance();
            store.open(path());
            char byte = 0;
            if (::write(ready[1], &byte, 1) != 1 || ::read(go[0], &byte, 1) != 1) ::_exit(2);
            for (int k = 1; k <= writes; ++k) store.setIntegerForKey(g ? "B" : "A", k);
            eng::Trace::instance().close();
            ::_exit(0);
        }
    }
    char bytes[2] = {0, 0};
    ASSERT_EQ(::read(ready[0], bytes, 1), 1);
    ASSERT_EQ(::read(ready[0], bytes, 1), 1);
    ASSERT_EQ(::write(go[1], bytes, 2), 2);
    for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
    int reads = 0, opens = 0, running = 2;
    while (running > 0) {
        nlohmann::json parsed;
        std::string fault = faultIn(readAll(path()), parsed);
        ASSERT_EQ(fault, "") << "read " << reads;
        EXPECT_FALSE(parsed.contains("A") && parsed.contains("B")) << "two games in one file";
        ++reads;
        if (reads % 5 == 0) {
            // A third game starting meanwhile keeps the choices.
            UserDefault::instance().open(path());
            ASSERT_EQ(UserDefault::instance().getIntegerForKey("f" + std::to_string(kFiller - 1), -1), kFiller - 1);
            ++opens;
        }
        for (pid_t& g : games) {
            int status = 0;
            if (g > 0 && ::waitpid(g, &status, WNOHANG) == g) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
                g = 0;
                --running;
            }
        }
    }
    EXPECT_GT(opens, 0);
    EXPECT_TRUE(trace("warning").empty()) << trace("warning")[0].dump();
    for (int g = 0; g < 2; ++g)
        EXPECT_EQ(readAll(dir + "/game" + std::to_string(g) + ".jsonl").find("\"warning\""), std::string::npos)
            << readAll(dir + "/game" + std::to_string(g) + ".jsonl").substr(0, 400);
    nlohmann::json last;
    ASSERT_EQ(faultIn(readAll(path()), last), "");
    EXPECT_TRUE(last.value("A", 0) == writes || last.value("B", 0) == writes) << last.dump();
    EXPECT_EQ(tempFiles(), 0);
    for (auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find("corrupt"), std::string::npos) << e.path();
}

TEST_F(SettingsFaults, AGameKilledWhileWritingLeavesTheOldOrTheNewValue) {
    writeFiller({{"Count", 0}});
    unsigned seed = std::getenv("PIZZA_KILL_SEED") ? unsigned(std::atoi(std::getenv("PIZZA_KILL_SEED"))) : 20261223u;
    SCOPED_TRACE("replay with PIZZA_KILL_SEED=" + std::to_string(seed));
    std::mt19937 rng(seed);
    int stored = 0, kills = 0;
    while (stored < 1000) {
        int acks[2];
        ASSERT_EQ(::pipe(acks), 0);
        eng::Trace::instance().flush();
        pid_t game = ::fork();
        ASSERT_GE(game, 0);
        if (game == 0) {
            ::close(acks[0]);
            auto& store = UserDefault::instance();
            store.open(path());
            // Counts on from what it finds, telling the test after each write has returned.
            for (int k = store.getIntegerForKey("Count", -1) + 1;; ++k) {
                store.setIntegerForKey("Count", k);
                if (::write(acks[1], &k, sizeof k) != sizeof k) ::_exit(3);
            }
        }
        ::close(acks[1]);
        // Kill after some writes, at a moment anywhere within a write (they take about a few ms).
        int wanted = int(rng() % 16), seen = stored, k = 0;
        for (int got = 0; got < wanted && ::read(acks[0], &k, sizeof k) == sizeof k; ++got) seen = k;
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 8000));
        ::kill(game, SIGKILL);
        int status = 0;
        ::waitpid(game, &status, 0);
        while (::read(acks[0], &k, sizeof k) == sizeof k) seen = k;
        ::close(acks[0]);
        ++kills;

        nlohmann::json parsed;
        std::string fault = faultIn(readAll(path()), parsed);
        ASSERT_EQ(fault, "") << "after kill " << kills;
        int now = parsed.value("Count", -1);
        // The last acknowledged write is there, or the one after it, which had been renamed in.
        ASSERT_TRUE(now == seen || now == seen + 1)
            << "kill " << kills << ": acknowledged " << seen << ", file " << now;
        // At most the killed game's own temporary file is left; the next game removes it.
        ASSERT_LE(tempFiles(), 1) << "kill " << kills;
        stored = now;
    }
    UserDefault::instance().open(path());
    EXPECT_EQ(UserDefault::instance().getIntegerForKey("Count"), stored);
    EXPECT_EQ(tempFiles(), 0);
    EXPECT_TRUE(trace("warning").empty());
    std::printf("[ kill test ] %d kills during %d writes\n", kills, stored);
}

TEST_F(SettingsFaults, OnlyADamagedFileIsMovedAsideNeverAGoodOneThatReplacedIt) {
    writeFiller();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    eng::Trace::instance().flush();
    pid_t game = ::fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
        eng::Trace::instance().open("");
        auto& store = UserDefault::instance();
        store.open(path());
        char byte = 0;
        if (::write(ready[1], &byte, 1) != 1) ::_exit(2);
        for (int k = 1;; ++k) store.setIntegerForKey("Count", k);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]), ::close(ready[1]);
    // Damage the file again and again while the other game keeps writing good ones over it; a
    // game starting in between must move aside only what is damaged.
    const std::string damage = "damaged {";
    for (int i = 0; i < 200; ++i) {
        std::string tmp = dir + "/damage.tmp";
        std::ofstream(tmp) << damage;
        fs::rename(tmp, path());
        UserDefault::instance().open(path());
    }
    ::kill(game, SIGKILL);
    ::waitpid(game, nullptr, 0);
    int corrupt = 0;
    for (auto& e : fs::directory_iterator(dir)) {
        if (e.path().filename().string().find(".corrupt") == std::string::npos) continue;
        ++corrupt;
        EXPECT_EQ(readAll(e.path()), damage) << e.path();
    }
    // And each file said to be kept aside is there.
    int said = 0;
    for (auto& w : trace("warning")) said += w["text"].get<std::string>().find("kept as") != std::string::npos;
    EXPECT_EQ(corrupt, said);
    EXPECT_GT(corrupt, 0);
}

}  // namespace

// A child with many fingers: thousands of random taps, drags, finger changes, Back presses and
// trips to the background across every screen. The game must neither crash nor stall nor warn.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "support/headless.h"

namespace {

std::string monkeyScript(unsigned seed, int events) {
    std::mt19937 rng(seed);
    auto coord = [&](int hi) { return int(rng() % unsigned(hi)); };
    std::ostringstream s;
    for (int i = 0; i < events; ++i) {
        int x = coord(640), y = coord(1096), finger = coord(3);
        // Yes on the exit overlay ends the game; the monkey keeps off it.
        if (x > 160 && x < 320 && y > 440 && y < 560) continue;
        switch (rng() % 12) {
            case 0: s << "back\n"; break;
            case 1: s << "wait " << (rng() % 30) / 10.0 << "\n"; break;
            case 2:
                s << "drag " << x << " " << y << " " << coord(640) << " " << coord(1096) << " " << 1 + coord(12)
                  << "\n";
                break;
            case 3: s << "down " << x << " " << y << " " << finger << "\n"; break;
            case 4: s << "move " << x << " " << y << " " << finger << "\n"; break;
            case 5: s << "up " << x << " " << y << " " << finger << "\n"; break;
            case 6: s << "cancel " << x << " " << y << " " << finger << "\n"; break;
            case 7:
                if (rng() % 8 == 0) s << "background\nwait 0.5\nforeground\n";
                break;
            default: s << "tap " << x << " " << y << "\n";
        }
    }
    s << "dump\n";
    return s.str();
}

TEST(Monkey, RandomPlayOnEveryScreenNeverCrashes) {
    const char* starts[] = {"Home",        "Selection1", "ProgressClassScene",
                            "SplashScene", "Play1",      "Play2",
                            "Play3",       "Play4",      "Play5",
                            "Play6",       "Play7",      "Play8",
                            "Play9",       "Play10"};
    unsigned seed = 1;
    for (const char* start : starts) {
        auto run = playScript(monkeyScript(seed++, 1500), {"--start", start, "--seed", "3"});
        EXPECT_EQ(run.status, 0) << start << ": " << run.err;
        EXPECT_FALSE(run.of("dump").empty()) << start;
        for (auto& w : run.of("warning")) ADD_FAILURE() << start << ": " << w["text"];
    }
}

TEST(Monkey, MenusFollowOneFingerAtATime) {
    // Finger 1 rests on Rate Us while finger 2 taps More Games: More Games goes to the scene
    // beneath (no menu fires for it), and Rate Us still fires when finger 1 lifts.
    auto run = playScript("wait 0.5\ndown 577 122 1\ndown 420 122 2\nup 420 122 2\nup 577 122 1\n");
    std::vector<std::string> commands;
    for (auto& b : run.of("bridge")) commands.push_back(b["command"]);
    EXPECT_EQ(commands, std::vector<std::string>{"rateUs"});
}

}  // namespace

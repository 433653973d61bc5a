// A whole game against its saved trace: every event, every dumped node tree, in order. A change
// that should not alter what the game does (a restructuring, a faster draw) must keep this green;
// a change that means to alter it regenerates the file (build/pizza --headless --seed 7 --script
// tests/data/whole_game_script.txt --trace tests/data/whole_game_trace.jsonl, with a fresh --store)
// and shows the difference in review.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "support/engine_fixture.h"
#include "support/headless.h"

namespace {

// Equal as JSON, numbers within a hair (the trace prints floats to six places); `where` names the
// first difference.
bool sameJson(const nlohmann::json& a, const nlohmann::json& b, std::string& where, const std::string& path = "") {
    if (a.is_number() && b.is_number()) {
        if (std::fabs(a.get<double>() - b.get<double>()) <= 2e-6) return true;
    } else if (a.is_object() && b.is_object()) {
        if (a.size() == b.size()) {
            for (auto it = a.begin(); it != a.end(); ++it) {
                if (!b.contains(it.key())) {
                    where = path + "/" + it.key() + " missing";
                    return false;
                }
                if (!sameJson(it.value(), b[it.key()], where, path + "/" + it.key())) return false;
            }
            return true;
        }
    } else if (a.is_array() && b.is_array()) {
        if (a.size() == b.size()) {
            for (size_t i = 0; i < a.size(); ++i)
                if (!sameJson(a[i], b[i], where, path + "/" + std::to_string(i))) return false;
            return true;
        }
    } else if (a == b) {
        return true;
    }
    where = path + ": saved " + a.dump().substr(0, 200) + ", now " + b.dump().substr(0, 200);
    return false;
}

TEST(GoldenTrace, AWholeGamePlaysEventForEventAsSaved) {
    std::string dir = PIZZA_SOURCE_DIR "/tests/data/";
    auto run = playScript(readAll(dir + "whole_game_script.txt"), {"--seed", "7"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<nlohmann::json> saved;
    std::istringstream lines(readAll(dir + "whole_game_trace.jsonl"));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) saved.push_back(nlohmann::json::parse(line));
    ASSERT_GT(saved.size(), 100u);
    for (size_t i = 0; i < std::min(saved.size(), run.events.size()); ++i) {
        std::string where;
        ASSERT_TRUE(sameJson(saved[i], run.events[i], where))
            << "event " << i << " (" << saved[i]["ev"] << " at t=" << saved[i]["t"] << ") differs at " << where;
    }
    EXPECT_EQ(run.events.size(), saved.size());
}

}  // namespace

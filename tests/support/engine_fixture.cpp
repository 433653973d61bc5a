/*
 * Gives each test its own temporary folder and a trace file inside it, with the director and trace
 * clock reset. Tests step time through frames(), which moves the trace clock and the director
 * together, then read the events back from the file as parsed JSON.
 */
#include "support/engine_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/diag/log.h"
#include "engine/diag/trace.h"
#include "engine/scene/node.h"
#include "engine/store/settings.h"
#include "support/temp_folder.h"

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void EngineTest::SetUp() {
    eng::setLogEcho(false);
    dir = testing_support::makeTempFolder("pizza-test");
    tracePath = dir + "/trace.jsonl";
    eng::Trace::instance().open(tracePath);
    eng::Trace::instance().resetClock();
    director().reset();
    // The game's design space, as its delegate configures it.
    director().setDesignResolutionSize(640, 1096, 0);
    director().setFrameSize(640, 1096);
    eng::UserDefault::instance().open("");
}

void EngineTest::TearDown() {
    director().reset();
    eng::Trace::instance().close();
    std::error_code ec;
    // With an error code given, a failed removal is ignored rather than thrown.
    std::filesystem::remove_all(dir, ec);
}

void EngineTest::frames(int n) {
    for (int i = 0; i < n; ++i) {
        // The clock moves first, so it already stands at the frame's end while the director ticks.
        eng::Trace::instance().advanceClock(1.0 / 60);
        director().tick(1.0 / 60);
    }
}

std::vector<nlohmann::json> EngineTest::trace() {
    // The file is read through a second stream, which sees only what has been flushed.
    eng::Trace::instance().flush();
    std::vector<nlohmann::json> out;
    std::ifstream in(tracePath);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(nlohmann::json::parse(line));
    return out;
}

std::vector<nlohmann::json> EngineTest::trace(const std::string& ev) {
    std::vector<nlohmann::json> out;
    for (auto& j : trace())
        if (j["ev"] == ev) out.push_back(j);
    return out;
}

eng::Layer* EngineTest::runLayer() {
    auto scene = eng::Scene::create();
    // Taken before the scene is moved away; the scene owns the layer, so callers must not delete
    // it.
    auto* layer = scene->addChild(std::make_unique<eng::Layer>());
    director().runWithScene(std::move(scene));
    return layer;
}

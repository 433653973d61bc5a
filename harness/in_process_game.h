// The whole game inside the test process: launched as the shell launches it (start-up hook, end
// of launch), fed the operations of play scripts and stepped frame by frame in simulated time.
// Far faster than a headless run per case, and the test can look at the live objects.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "app/game_state.h"
#include "common/exit_overlay.h"
#include "engine/assets/texture.h"
#include "engine/diag/trace.h"
#include "engine/platform/runner_common.h"
#include "engine/platform/script.h"
#include "engine/runtime/application.h"
#include "engine/scene/director.h"
#include "engine/store/settings.h"
#include "scenes/home.h"
#include "stages/stage_layer.h"

namespace in_process {

// Thrown from the exit hook when the game ends the process (Yes in the exit overlay), so the
// test goes on instead of ending with it.
struct GameExited {
    int status;
};

inline const std::vector<std::string>& sceneNames() {
    static const std::vector<std::string> names = {"Home",        "Selection1", "ProgressClassScene",
                                                   "SplashScene", "Play1",      "Play2",
                                                   "Play3",       "Play4",      "Play5",
                                                   "Play6",       "Play7",      "Play8",
                                                   "Play9",       "Play10"};
    return names;
}

// A fresh engine and a freshly launched game on the main menu; settings in memory only. With a
// frame size, the game launches on a screen of that size, as a runner launches it (the first
// screen's pictures then come at that screen's pixel scale).
inline void launch(unsigned seed, eng::Size frame = {}) {
    eng::Director::instance().reset();
    eng::Trace::instance().resetClock();
    eng::UserDefault::instance().open("");
    eng::setAssetRoot(PIZZA_ASSETS);
    eng::setUrlOpener([](const std::string&) { return true; });
    eng::setQuitHandler([](int status) { throw GameExited{status}; });
    std::srand(seed);
    pizza_app_init();
    if (frame.width > 0 && frame.height > 0) {
        eng::Size design = eng::Application::instance()->config().designSize;
        eng::Director::instance().setDesignResolutionSize(design.width, design.height, 0);
        eng::Director::instance().setFrameSize(frame.width, frame.height);
    }
    if (!appDelegateOwner()->applicationDidFinishLaunching()) throw std::runtime_error("launch failed");
}

inline void shutDown() {
    eng::Director::instance().reset();
    appDelegateOwner().reset();
    eng::setQuitHandler(nullptr);
    eng::setUrlOpener(nullptr);
}

inline void frames(long n) {
    auto& d = eng::Director::instance();
    for (long i = 0; i < n; ++i) {
        eng::Trace::instance().advanceClock(1.0 / 60);
        d.tick(1.0 / 60);
    }
}

// A play script's operations, ready to hand to eng::applyOp (dumps and shots left out).
inline std::vector<eng::PlayOp> scriptOps(const std::string& source) {
    std::vector<eng::ScriptCommand> commands;
    eng::ScriptError error;
    if (!eng::parseScript(source, commands, error))
        throw std::runtime_error("script line " + std::to_string(error.line) + ": " + error.message);
    std::vector<eng::PlayOp> ops;
    for (auto& op : eng::expandScript(commands))
        if (op.kind != eng::PlayOp::Dump && op.kind != eng::PlayOp::Shot && op.kind != eng::PlayOp::Quit)
            ops.push_back(op);
    return ops;
}

inline std::string readSource(const std::string& relative) {
    std::ifstream in(std::string(PIZZA_SOURCE_DIR) + "/" + relative);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The saved square-pizza game, from launch to the way back to the main menu.
inline const std::vector<eng::PlayOp>& wholeGameOps() {
    static const std::vector<eng::PlayOp> ops = scriptOps(readSource("tests/data/whole_game_script.txt"));
    return ops;
}

// Runs one operation: frames advance the clock, the rest go to the game as a script would send them.
inline void apply(const eng::PlayOp& op) {
    static const eng::RunOptions options;
    if (op.kind == eng::PlayOp::Frames)
        frames(op.frames);
    else
        eng::applyOp(op, options, nullptr);
}

// Runs the operations one frame at a time and calls each(frame number from 1) after every frame;
// stops after frame `stopAfter` unless it is 0, leaving the game as it stands (to draw it).
template <class Each>
inline long playFrames(const std::vector<eng::PlayOp>& ops, Each&& each, long stopAfter = 0) {
    static const eng::RunOptions options;
    long frame = 0;
    for (const eng::PlayOp& op : ops) {
        if (op.kind != eng::PlayOp::Frames) {
            eng::applyOp(op, options, nullptr);
            continue;
        }
        for (long i = 0; i < op.frames; ++i) {
            frames(1);
            each(++frame);
            if (frame == stopAfter) return frame;
        }
    }
    return frame;
}

// The exit overlay of the scene's screen, or null for screens without one.
inline ExitOverlay* overlayOf(eng::Scene* scene) {
    if (!scene || scene->children().empty()) return nullptr;
    eng::Node* layer = scene->children().front().get();
    if (auto* home = dynamic_cast<Home*>(layer)) return &home->exit;
    if (auto* stage = dynamic_cast<StageLayer*>(layer)) return &stage->exit;
    return nullptr;
}

}  // namespace in_process

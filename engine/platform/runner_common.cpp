/*
 * Turns parsed script commands into a flat list of operations, prepares a run, and carries the
 * operations out one at a time. A headless run calls loadScript, expandScript, prepareRun and
 * jumpToStart in that order, then hands applyOp whatever is neither frames nor quit. expandScript
 * relies on the ranges parseScript has checked and does not check them again. The one piece of
 * state kept here is the platform a runner has named; the rest lives in the application, director,
 * trace and settings objects.
 */
#include "engine/platform/runner_common.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/assets/file_io.h"
#include "engine/assets/texture.h"
#include "engine/base/printable.h"
#include "engine/diag/log.h"
#include "engine/diag/trace.h"
#include "engine/render/renderer.h"
#include "engine/runtime/application.h"
#include "engine/runtime/child_options.h"
#include "engine/scene/director.h"
#include "engine/scene/test_scene.h"
#include "engine/store/settings.h"

namespace eng {
namespace {
// Empty until setRunPlatform is called, which is how prepareRun tells a named platform from one it
// must choose itself.
std::optional<Platform>& namedPlatform() {
    static std::optional<Platform> platform;
    return platform;
}
}  // namespace

// Gives each input event a frame of its own, so the game has run between a press and its release.
// "tap 10 20" followed by "wait 0.5" becomes Began, 1 frame, Ended, 31 frames: the frame after the
// release and the 30 waited for are merged.
std::vector<PlayOp> expandScript(const std::vector<ScriptCommand>& commands) {
    std::vector<PlayOp> ops;
    // Neighbouring frame counts join into one operation, and a count of zero leaves none, so "wait
    // 0" adds nothing.
    auto frames = [&](long n) {
        if (n <= 0) return;
        if (!ops.empty() && ops.back().kind == PlayOp::Frames)
            ops.back().frames += n;
        else
            ops.push_back({PlayOp::Frames, 0, 0, 0, 0, 0, false, n, {}});
    };
    auto touch = [&](TouchPhase phase, int finger, double x, double y) {
        ops.push_back({PlayOp::Touch, int(phase), finger, float(x), float(y), 0, false, 0, {}});
        frames(1);
    };
    auto key = [&](int code, bool pressed) {
        ops.push_back({PlayOp::Key, 0, 0, 0, 0, code, pressed, 0, {}});
        frames(1);
    };
    for (const auto& c : commands) {
        const double* n = c.numbers;
        switch (c.kind) {
            // Rounded to the nearest frame: 0.02 s is 1.2 frames and plays 1, while 0.008 s is
            // 0.48 and plays none. parseScript rounds the same way when it adds up the frames.
            case ScriptCommand::Wait: frames(std::lround(n[0] * 60)); break;
            case ScriptCommand::Frames: frames(long(n[0])); break;
            case ScriptCommand::Tap:
                touch(TouchPhase::Began, c.finger, n[0], n[1]);
                touch(TouchPhase::Ended, c.finger, n[0], n[1]);
                break;
            case ScriptCommand::Down: touch(TouchPhase::Began, c.finger, n[0], n[1]); break;
            case ScriptCommand::Move: touch(TouchPhase::Moved, c.finger, n[0], n[1]); break;
            case ScriptCommand::Up: touch(TouchPhase::Ended, c.finger, n[0], n[1]); break;
            case ScriptCommand::Cancel: touch(TouchPhase::Cancelled, c.finger, n[0], n[1]); break;
            case ScriptCommand::Drag: {
                // With 4 steps from x 0 to x 100 the moves land on 25, 50, 75 and 100, and the
                // release repeats 100. That makes 6 events, the steps + 2 that inputEvents counts.
                long steps = long(n[4]);
                touch(TouchPhase::Began, 0, n[0], n[1]);
                for (long i = 1; i <= steps; ++i) {
                    double k = double(i) / steps;
                    touch(TouchPhase::Moved, 0, n[0] + (n[2] - n[0]) * k, n[1] + (n[3] - n[1]) * k);
                }
                touch(TouchPhase::Ended, 0, n[2], n[3]);
                break;
            }
            case ScriptCommand::Back:
                key(kKeyBack, true);
                key(kKeyBack, false);
                break;
            case ScriptCommand::Key:
                key(int(n[0]), true);
                key(int(n[0]), false);
                break;
            case ScriptCommand::Background:
                ops.push_back({PlayOp::Background, 0, 0, 0, 0, 0, false, 0, {}});
                frames(1);
                break;
            case ScriptCommand::Foreground:
                ops.push_back({PlayOp::Foreground, 0, 0, 0, 0, 0, false, 0, {}});
                frames(1);
                break;
            // Dump, shot and quit add no frame, so a dump or a shot shows the game as the
            // operation before it left it.
            case ScriptCommand::Dump: ops.push_back({PlayOp::Dump, 0, 0, 0, 0, 0, false, 0, {}}); break;
            case ScriptCommand::Shot: ops.push_back({PlayOp::Shot, 0, 0, 0, 0, 0, false, 0, c.text}); break;
            case ScriptCommand::Quit: ops.push_back({PlayOp::Quit, 0, 0, 0, 0, 0, false, 0, {}}); break;
        }
    }
    return ops;
}

// One missing side replaces both: a width of 800 with a height of 0 gives the design size, not 800
// by something.
RunOptions withScreenSize(const RunOptions& options) {
    RunOptions out = options;
    if (out.width <= 0 || out.height <= 0) {
        Size design = Application::instance() ? Application::instance()->config().designSize : Size{};
        out.width = int(design.width), out.height = int(design.height);
    }
    return out;
}

void sendToBackground(bool background) {
    // Traced before the application is looked up, so the event is on record even when there is no
    // application to tell.
    Trace::instance().emit(background ? "background" : "foreground");
    auto* app = Application::instance();
    if (!app) return;
    if (background)
        app->applicationDidEnterBackground();
    else
        app->applicationWillEnterForeground();
}

void setRunPlatform(Platform platform) {
    namedPlatform() = platform;
}

// The order matters: the launch at the end may already read settings, look up scenes, draw random
// numbers or ask for the screen size, so all of these are set up before it. Callers test for a
// status of 0 or more to stop, which is why going on is -1.
int prepareRun(const RunOptions& options) {
    if (!Trace::instance().requested() && !Trace::instance().open(options.trace)) {
        std::fprintf(stderr, "%scannot write the trace to %s\n", messagePrefix().c_str(), options.trace.c_str());
        return 2;
    }
    if (!options.assets.empty()) setAssetRoot(options.assets);
    Application* app = Application::instance();
    if (!app) {
        std::fprintf(stderr, "the game did not create its application\n");
        return 1;
    }
    const std::string& folder = app->config().storeFolder;
    // A store named in the options wins over the default path in the game's own folder.
    std::string store = options.store.empty() ? UserDefault::defaultPath(folder) : options.store;
    if (store.empty()) warning("no home folder (HOME or an absolute XDG_DATA_HOME); settings are kept in memory only");
    UserDefault::instance().open(store);
    if (options.seed) std::srand(*options.seed);
    registerEngineScenes();
    // A named platform wins even over options.headless; without one, that flag decides.
    Platform platform = namedPlatform().value_or(options.headless ? Platform::Headless : Platform::Window);
    applyChildOptions(options, platform, [](const char* name) { return std::getenv(name); });
    Size design = app->config().designSize;
    Director::instance().setDesignResolutionSize(design.width, design.height, 0);
    Director::instance().setFrameSize(float(options.width), float(options.height));
    if (!app->applicationDidFinishLaunching()) return 1;
    return -1;
}

// Call it after prepareRun, which registers the engine's scenes; the scene named here then takes
// the place of whatever the launch put up.
bool jumpToStart(const RunOptions& options) {
    if (options.start.empty()) return true;
    SceneMaker maker = findScene(options.start);
    if (!maker) {
        std::fprintf(stderr, "%s--start %s: no such scene\n", messagePrefix().c_str(), options.start.c_str());
        return false;
    }
    Director::instance().replaceSceneNow(maker());
    return true;
}

// On failure `out` may already hold the commands before the bad line, since parseScript appends as
// it goes.
bool loadScript(const std::string& path, std::vector<ScriptCommand>& out, ScriptAbilities abilities) {
    std::string name = printable(path, 200), text;
    // A FIFO or a device is refused at once instead of waited on.
    if (ReadFault fault; !readRegularFile(path, kMaxScriptBytes, text, fault)) {
        std::fprintf(stderr, "%sscript %s %s\n", messagePrefix().c_str(), name.c_str(), fault.text.c_str());
        return false;
    }
    ScriptError error;
    if (!parseScript(text, out, error, abilities)) {
        std::fprintf(stderr, "%s:%d: %s\n", name.c_str(), error.line, error.message.c_str());
        return false;
    }
    return true;
}

void dumpScene() {
    Scene* scene = Director::instance().runningScene();
    // Stays a JSON null when no scene is running, and the scene's name is then an empty string;
    // the dump is traced all the same.
    nlohmann::json nodes = nullptr;
    if (scene) scene->dump(nodes);
    Trace::instance().emit("dump", {{"scene", scene ? scene->className() : std::string()}, {"nodes", nodes}});
}

// Script positions pass through convertToView before the director gets them as touches. A shot
// draws the scene once more without a tick, so taking one does not move game time. With a null
// `frame` a shot is passed over.
void applyOp(const PlayOp& op, const RunOptions& options, OffscreenFrame* frame) {
    Director& d = Director::instance();
    switch (op.kind) {
        case PlayOp::Touch: d.handleTouch(TouchPhase(op.phase), op.finger, d.convertToView({op.x, op.y})); break;
        case PlayOp::Key: d.handleKey(op.code, op.pressed); break;
        case PlayOp::Background: sendToBackground(true); break;
        case PlayOp::Foreground: sendToBackground(false); break;
        case PlayOp::Dump: dumpScene(); break;
        case PlayOp::Shot:
            if (frame) {
                // A screenshot asked for and not written fails the run.
                std::string path = options.shots + "/" + op.name, why = "no off-screen frame";
                if (frame->ok()) {
                    RenderContext ctx(frame->renderer(), frame->width(), frame->height(), d.designSize());
                    d.render(ctx);
                    // This break leaves the switch, so the failure below is reached when the frame
                    // is not ok, with the first reason kept in `why`, or when saving fails.
                    if (frame->savePng(path, why)) break;
                }
                Trace::instance().failedWrite("the screenshot " + printable(path, 200), why);
            }
            break;
        // These two belong to the caller's loop, which plays the frames or stops.
        case PlayOp::Frames:
        case PlayOp::Quit: break;
    }
}

}  // namespace eng

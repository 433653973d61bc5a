// Play in a desktop window: SDL video, the accelerated renderer where there is one, SDL_mixer
// audio. The loop here only paces the frames (frame_pacer.h); a minimised window idles until it comes back.
#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/assets/picture_header.h"
#include "engine/diag/log.h"
#include "engine/diag/trace.h"
#include "engine/platform/desktop/ending_signals.h"
#include "engine/platform/runner.h"
#include "engine/platform/window_loop.h"
#include "engine/runtime/application.h"
#include "engine/scene/director.h"
#include "engine/store/settings.h"

namespace eng {
namespace {
// The loop is reachable from the way out, which releases the window before the process ends.
std::unique_ptr<WindowLoop> active;
bool leavingOurWay = false;

// A library ended the process (Xlib calls exit when the display goes away): the window, the
// renderer and the pictures on the GPU belong to a display that is gone, and releasing them, or
// the statics that hold them, crashes. The settings and the trace are put on disk and the
// process ends without them.
void onForeignExit() {
    if (leavingOurWay) return;
    claimEnding();
    UserDefault::instance().waitForSaves();
    Trace::instance().emit("exit", {{"status", 1}});
    Trace::instance().close();
    std::fprintf(stderr, "%sthe display went away; settings saved\n", messagePrefix().c_str());
    std::fflush(nullptr);
    ::_exit(1);
}
// The game's icon on the window (the title bar, the task switcher); a window without one if the
// picture cannot be decoded, which the asset check reports.
void setWindowIcon(SDL_Window* window, const std::string& assets) {
    const std::string& icon = Application::instance()->config().icon;
    if (icon.empty()) return;
    DecodedPicture picture = decodePicture(assets + "/" + icon);
    if (picture.surface)
        SDL_SetWindowIcon(window, picture.surface.get());
    else
        warning("no window icon: " + icon + " " + picture.problem);
}
}  // namespace

int runWindow(const RunOptions& options) {
    setUrlOpener(openWithSystemOpener);
    setQuitHandler([](int code) {
        leavingOurWay = true;
        claimEnding();
        endProcess(code, [] { active.reset(); });
    });
    UserDefault::instance().setWriteBehind(true);  // a flush to disk must not stall a frame
    // Before SDL starts: it leaves handlers it finds in place, and is told to add none. The
    // watcher's thread waits until SDL's video has started (WindowStart::videoFirst).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    catchEndingSignals(kEndingSignalGrace, false);
    int status = 0;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    active = openWindowLoop(options, flags, status,
                            {.videoFirst = true, .soundAfterFirstFrame = true, .videoStarted = watchEndingSignals});
    if (!active) {
        claimEnding();  // main returns, and the statics go
        return status;
    }
    active->fullscreenKey = true;
    if (options.fullscreen) traceFullscreen(active->window.get());
    // Registered after everything the window made, so it runs before their release at exit.
    std::atexit(onForeignExit);
    FramePacer pacer = performanceCounterPacer();
    pacer.start();
    for (bool first = true;; first = false) {
        FrameResult result = runFrame(*active);
        // The title bar's picture waits for the game's first frame.
        if (first) setWindowIcon(active->window.get(), options.assets);
        if (result == FrameResult::Quit || endingSignal()) break;
        if (result == FrameResult::Idle) {
            SDL_Delay(50);
            pacer.start();
            continue;
        }
        double interval =
            Director::instance().animationInterval() > 0 ? Director::instance().animationInterval() : 1.0 / 60;
        pacer.waitForNext(interval);
    }
    Application::quit(0);
    return 0;
}

}  // namespace eng

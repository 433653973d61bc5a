// Play in a browser page. The browser owns the loop: each animation frame runs one frame of the
// game. The canvas fills the page exactly; its pixels follow the device's pixel ratio up to a
// cap. A hidden tab sends the game to the background and pauses the audio; links open in a new
// tab; the way out stops the loop and leaves the page's goodbye state.
#ifdef __EMSCRIPTEN__

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "engine/application.h"
#include "engine/director.h"
#include "engine/runner.h"
#include "engine/settings.h"
#include "engine/trace.h"
#include "engine/window_loop.h"

// The page's side of the game, in its own words (the page sets these hooks up in page.js).
// clang-format off
EM_JS(void, pageHook, (const char* name), { const f = Module[UTF8ToString(name)]; if (f) f(); });
EM_JS(int, pageFlag, (const char* name), { return Module[UTF8ToString(name)] ? 1 : 0; });
EM_JS(void, pageOpen, (const char* url), { window.open(UTF8ToString(url), '_blank', 'noopener'); });
// clang-format on

namespace eng {
namespace {

// A 3x phone would draw nine times the pixels of a 1x one for a picture no one can tell apart.
constexpr double kMaxPixelRatio = 2.0;

WindowLoop* active = nullptr;  // owned by the browser's loop from the start until the page goes
bool stopped = false;
bool firstFrameShown = false;

// The canvas's size on the page, in its pixels; the window follows it.
void fitCanvas(WindowLoop& loop) {
    double cssW = 0, cssH = 0;
    if (emscripten_get_element_css_size("#canvas", &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS || cssW < 1 || cssH < 1)
        return;
    double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, kMaxPixelRatio);
    int w = int(std::lround(cssW * ratio)), h = int(std::lround(cssH * ratio));
    int curW = 0, curH = 0;
    SDL_GetWindowSize(loop.window.get(), &curW, &curH);
    if (w != curW || h != curH) {
        SDL_SetWindowSize(loop.window.get(), w, h);
        Director::instance().setFrameSize(float(w), float(h));
    }
}

void frame(void* arg) {
    auto& loop = *static_cast<WindowLoop*>(arg);
    fitCanvas(loop);
    FrameResult result = runFrame(loop);
    if (result == FrameResult::Drawn && !firstFrameShown) {
        firstFrameShown = true;
        pageHook(Application::current().pageHooks.firstFrame.c_str());
    }
    if (result == FrameResult::Quit && !stopped) Application::quit(0);
}

EM_BOOL visibilityChanged(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (!active || stopped) return EM_FALSE;
    bool hidden = e->hidden != 0;
    // Told here and now: the tab's own hidden and shown events only arrive with the next frame.
    setBackground(*active, hidden);
    SDL_PauseAudio(hidden ? 1 : 0);
    return EM_FALSE;
}

bool openInNewTab(const std::string& url) {
    Application* app = Application::instance();
    std::string page = app ? app->webPage(url) : url;
    // Still inside the frame that handled the tap, so the browser counts it as the player's doing.
    pageOpen(page.c_str());
    return true;
}

}  // namespace

int runWeb(const RunOptions& options) {
    setUrlOpener(openInNewTab);
    setQuitHandler([](int) {
        // A page cannot end itself: stop the frames and the sound, keep the store, say goodbye.
        stopped = true;
        Trace::instance().flush();
        emscripten_cancel_main_loop();
        SDL_PauseAudio(1);
        pageHook(Application::current().pageHooks.goodbye.c_str());
    });
    UserDefault::instance().setSavedHook([] { pageHook(Application::current().pageHooks.storeSaved.c_str()); });

    int status = 0;
    // Neither resizable nor high-density for SDL: the page sizes the canvas and its pixels.
    std::unique_ptr<WindowLoop> loop = openWindowLoop(withScreenSize(options), 0, status);
    if (!loop) return status;
    loop->hiddenMeansBackground = false;
    // Touches wait until the pictures past the menu are in; a tap on Play is held, not lost.
    loop->inputReady = [] {
        static bool ready = false;
        if (!ready) ready = pageFlag(Application::current().pageHooks.assetsReady.c_str()) != 0;
        return ready;
    };
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, visibilityChanged);
    active = loop.release();
    emscripten_set_main_loop_arg(frame, active, 0, 0);
    return 0;
}

}  // namespace eng

#endif

// Play in a browser page. The browser owns the loop: each animation frame runs one frame of the
// game. The canvas fills the page exactly; its pixels follow the device's pixel ratio up to a
// cap. A hidden tab sends the game to the background and pauses the audio; links open in a new
// tab; the way out stops the loop and leaves the page's goodbye state.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/assets/texture.h"
#include "engine/audio/audio.h"
#include "engine/base/live_counts.h"
#include "engine/diag/log.h"
#include "engine/diag/trace.h"
#include "engine/platform/runner.h"
#include "engine/platform/runner_common.h"
#include "engine/platform/web/page_pictures.h"
#include "engine/platform/web/page_sound.h"
#include "engine/platform/window_loop.h"
#include "engine/runtime/application.h"
#include "engine/scene/director.h"
#include "engine/store/settings.h"

// The page's side of the game, in its own words (the page sets these hooks up in page.js).
// clang-format off
EM_JS(void, pageHook, (const char* name), { const f = Module[UTF8ToString(name)]; if (f) f(); });
EM_JS(int, pageFlag, (const char* name), { return Module[UTF8ToString(name)] ? 1 : 0; });
EM_JS(int, pageAsk, (const char* name, const char* arg), {
  const f = Module[UTF8ToString(name)]; return f && f(UTF8ToString(arg)) ? 1 : 0; });
EM_JS(void, pageOpen, (const char* url), { window.open(UTF8ToString(url), '_blank', 'noopener'); });
// clang-format on

namespace eng {
namespace {

// The device's own pixels, up to a ratio of 3 (most phones sold today): a canvas stretched by the
// browser softens every edge. Denser screens are rare, and their pixels too small to tell apart.
constexpr double kMaxPixelRatio = 3.0;

WindowLoop* active = nullptr;  // owned by the browser's loop from the start until the page goes
bool stopped = false;
bool firstFrameShown = false;

// The canvas's size on the page, in its pixels; false while it has none. The page computes the
// same (page.js) to choose the pictures it fetches.
bool canvasPixels(int& w, int& h) {
    double cssW = 0, cssH = 0;
    if (emscripten_get_element_css_size("#canvas", &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS || cssW < 1 || cssH < 1)
        return false;
    double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, kMaxPixelRatio);
    w = int(std::lround(cssW * ratio)), h = int(std::lround(cssH * ratio));
    return true;
}

// The window follows the canvas.
void fitCanvas(WindowLoop& loop) {
    int w = 0, h = 0;
    if (!canvasPixels(w, h)) return;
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
    feedPageSound();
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
    setRunPlatform(Platform::Web);
    usePagePictureDecoder();
    usePageSound();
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

    // A link to a screen that does not exist opens the main menu. Only the game's own screens
    // are registered yet (the engine adds its test scene as the run starts), so a link cannot
    // reach the engine's test scene either.
    // Sized as the canvas from the start, so that the first screen's pictures already come at the
    // canvas's pixel scale.
    RunOptions opened = options;
    if (int w = 0, h = 0; canvasPixels(w, h)) opened.width = w, opened.height = h;
    opened = withScreenSize(opened);
    if (!opened.start.empty() && !findScene(opened.start)) {
        std::fprintf(stderr, "%sno screen '%s' to start at; starting at the main menu\n", messagePrefix().c_str(),
                     opened.start.c_str());
        opened.start.clear();
    }

    int status = 0;
    // Neither resizable nor high-density for SDL: the page sizes the canvas and its pixels.
    std::unique_ptr<WindowLoop> loop = openWindowLoop(opened, 0, status);
    if (!loop) return status;
    loop->hiddenMeansBackground = false;
    // A screen's touches wait until the pictures of the screens it leads to are in (the page
    // knows which those are); a tap on Play is held, not lost.
    loop->inputReady = [] {
        const PageHooks& hooks = Application::current().pageHooks;
        static bool all = false;
        if (!all) all = pageFlag(hooks.assetsReady.c_str()) != 0;
        if (all) return true;
        Scene* scene = Director::instance().runningScene();
        return scene && pageAsk(hooks.inputReady.c_str(), scene->className().c_str()) != 0;
    };
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, visibilityChanged);
    active = loop.release();
    emscripten_set_main_loop_arg(frame, active, 0, 0);
    pageHook(Application::current().pageHooks.running.c_str());
    return 0;
}

}  // namespace eng

// The pictures' figures for a test: 0 the pixel scale pictures are taken at, 1 the pictures held
// that come from the double-size set, 2 the pictures held, 3 the pictures decoded so far on the
// page's own thread (the decoder's worker answers the others, counted in Module.picturesDecoded).
extern "C" EMSCRIPTEN_KEEPALIVE double engine_web_pictures(int what) {
    eng::TextureStats s = eng::TextureCache::instance().stats();
    switch (what) {
        case 0: return double(eng::TextureCache::instance().pixelScale());
        case 1: return double(s.doubleSize);
        case 2: return double(s.pictures);
        case 3: return double(eng::frameThreadDecodes().pictures);
        default: return 0;
    }
}

// The audio device's figures for a test or a benchmark: 0 underruns, 1 effect latencies counted,
// 2 their mean and 3 the worst, in milliseconds; 4 sounds the browser decoded, 5 whether the
// music plays, 6 sounds decoded on the page's thread.
extern "C" EMSCRIPTEN_KEEPALIVE double engine_web_audio(int what) {
    eng::AudioBackend* backend = eng::Audio::instance().backend();
    eng::AudioStats s = backend ? backend->stats() : eng::AudioStats{};
    switch (what) {
        case 0: return double(s.underruns);
        case 1: return double(s.effectLatencies);
        case 2: return s.meanEffectLatency * 1000;
        case 3: return s.worstEffectLatency * 1000;
        case 4: return double(s.pageDecodes);
        case 5: return s.musicPlaying ? 1 : 0;
        case 6: return double(eng::frameThreadDecodes().sounds);
        default: return 0;
    }
}

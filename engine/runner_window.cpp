// Play in a real window: SDL video, the accelerated renderer where there is one, SDL_mixer audio.
// Minimising the window (or the OS sending the app away) stops the frame loop until it returns.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

#include "engine/application.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/runner.h"
#include "engine/runner_common.h"
#include "engine/settings.h"
#include "engine/texture.h"
#include "engine/trace.h"

namespace eng {
namespace {
// Kept at file level because closeWindow is also handed out as the exit hook, which passes it
// nothing; null means not made yet or already destroyed.
SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;

// The order matters: textures belong to the renderer that made them, so they are released first,
// then the renderer, then its window, and SDL itself shuts down last. The null checks let it run
// after a partial start, such as a window with no renderer, and resetting both pointers keeps a
// second call from destroying them twice.
void closeWindow() {
    TextureCache::instance().releaseGpuTextures();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    renderer = nullptr;
    window = nullptr;
    Audio::instance().setBackend(nullptr);
    SDL_Quit();
}

bool isBackKey(SDL_Keycode key) {
    return key == SDLK_ESCAPE || key == SDLK_AC_BACK || key == SDLK_BACKSPACE;
}
}  // namespace

// Returns 2 when the script or the start scene cannot be used, 1 when SDL fails or the trace does
// not close cleanly, a status of zero or more from prepareRun as it stands, and otherwise 0. The
// script is loaded before SDL starts, so a bad one leaves nothing to undo.
int runWindow(const RunOptions& options) {
    std::vector<PlayOp> ops;
    if (!options.script.empty()) {
        std::vector<ScriptCommand> commands;
        if (!loadScript(options.script, commands)) return 2;
        ops = expandScript(commands);
    }
    // SDL would otherwise make mouse events out of touches too, and one finger would reach the
    // director twice, as touch 0 and under its own id.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // Android's back button then arrives as the key SDLK_AC_BACK, which isBackKey accepts, instead
    // of closing the activity.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "pizza: cannot open a window: %s\n", SDL_GetError());
        return 1;
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    // A request for exactly 640 x 1096 opens a 360 x 616 window of nearly the same shape: both are
    // about 0.584 as wide as they are high.
    int w = options.width == 640 && options.height == 1096 ? 360 : options.width;
    int h = options.width == 640 && options.height == 1096 ? 616 : options.height;
    window = SDL_CreateWindow("Pizza Maker", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::fprintf(stderr, "pizza: cannot open a window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::fprintf(stderr, "pizza: cannot draw in the window: %s\n", SDL_GetError());
        closeWindow();
        return 1;
    }
    setExitHook(closeWindow);
    setUrlOpener(openWithSystemOpener);
    Audio::instance().setBackend(makeMixerBackend());

    int pw = 0, ph = 0;
    SDL_GetRendererOutputSize(renderer, &pw, &ph);
    Director& d = Director::instance();
    UserDefault::instance().setWriteBehind(true);  // a flush to disk must not stall a frame
    // A negative status means carry on; zero already ends the run, as a success.
    if (int status = prepareRun(options); status >= 0) {
        closeWindow();
        return status;
    }
    // Touches arrive in window points; the director works in the view's pixels.
    SDL_GetWindowSize(window, &w, &h);
    // Given in window points, the unit of SDL's mouse events, so their positions pass on unscaled.
    // Only the drawing uses the renderer's output size, which on a high-density screen is larger,
    // for example 720 x 1232 for a 360 x 616 window.
    d.setFrameSize(float(w), float(h));
    if (!jumpToStart(options)) {
        closeWindow();
        return 2;
    }

    // The next script step, and below it the frames still to pass before that step runs.
    size_t opIndex = 0;
    long opFrames = 0;
    bool mouseDown = false, minimised = false;
    Uint64 last = SDL_GetPerformanceCounter();
    const double freq = double(SDL_GetPerformanceFrequency());
    for (bool quit = false; !quit;) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: quit = true; break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                        d.setFrameSize(float(e.window.data1), float(e.window.data2));
                    } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !minimised) {
                        minimised = true;
                        // The flag lets one background line be answered by one foreground line: a
                        // window also reports being restored after it was maximised, and that must
                        // not wake a game that never slept.
                        Trace::instance().emit("background");
                        if (auto* app = Application::instance()) app->applicationDidEnterBackground();
                    } else if (e.window.event == SDL_WINDOWEVENT_RESTORED && minimised) {
                        minimised = false;
                        Trace::instance().emit("foreground");
                        if (auto* app = Application::instance()) app->applicationWillEnterForeground();
                    }
                    break;
                case SDL_APP_WILLENTERBACKGROUND:
                    Trace::instance().emit("background");
                    if (auto* app = Application::instance()) app->applicationDidEnterBackground();
                    break;
                case SDL_APP_DIDENTERFOREGROUND:
                    Trace::instance().emit("foreground");
                    if (auto* app = Application::instance()) app->applicationWillEnterForeground();
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.button == SDL_BUTTON_LEFT && !mouseDown) {
                        mouseDown = true;
                        d.handleTouch(TouchPhase::Began, 0, {float(e.button.x), float(e.button.y)});
                    }
                    break;
                case SDL_MOUSEMOTION:
                    if (mouseDown) d.handleTouch(TouchPhase::Moved, 0, {float(e.motion.x), float(e.motion.y)});
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.button == SDL_BUTTON_LEFT && mouseDown) {
                        mouseDown = false;
                        d.handleTouch(TouchPhase::Ended, 0, {float(e.button.x), float(e.button.y)});
                    }
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: {
                    Size f = d.frameSize();
                    // SDL gives finger positions as fractions of the window: 0.5 across a frame
                    // 360 wide is 180.
                    Vec2 at{e.tfinger.x * f.width, e.tfinger.y * f.height};
                    // Touch 0 is the mouse's, so fingers start at 1: finger 0 becomes 1, finger 7
                    // becomes 8.
                    int id = 1 + int(e.tfinger.fingerId % 1000);
                    TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                       : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                                : TouchPhase::Moved;
                    d.handleTouch(phase, id, at);
                    break;
                }
                case SDL_KEYDOWN:
                    // A held key repeats its down event; only the first counts as a press.
                    if (isBackKey(e.key.keysym.sym) && !e.key.repeat) d.handleKey(kKeyBack, true);
                    break;
                case SDL_KEYUP:
                    if (isBackKey(e.key.keysym.sym)) d.handleKey(kKeyBack, false);
                    break;
                default: break;
            }
        }
        // The script plays in real time: its events fire as their frames come round.
        while (opIndex < ops.size() && opFrames == 0) {
            const PlayOp& op = ops[opIndex];
            // Quitting ends the loop at its next test, so unless minimised this pass still ticks
            // and draws one last frame.
            if (op.kind == PlayOp::Quit) {
                quit = true;
                break;
            }
            if (op.kind == PlayOp::Frames) {
                // A wait of 3 is set here and drops to 2, 1 and 0 after this tick and the next
                // two; the step after it runs in the fourth pass.
                opFrames = op.frames;
                ++opIndex;
                break;
            }
            applyOp(op, options, nullptr);
            ++opIndex;
        }
        Uint64 now = SDL_GetPerformanceCounter();
        double dt = (now - last) / freq;
        // Updated before the minimised branch too, so time spent minimised does not pile up into
        // one large step on return.
        last = now;
        if (dt > 0.1) dt = 0.1;  // after a stall, do not jump the game ahead
        if (minimised) {
            // The game stands still (the delegate stopped the loop); the trace's clock goes on.
            Trace::instance().advanceClock(dt);
            // Events are still polled about twenty times a second, enough to notice the window's
            // return without keeping the processor busy.
            SDL_Delay(50);
            continue;
        }
        Trace::instance().advanceClock(dt);
        d.tick(dt);
        Audio::instance().poll();
        if (opFrames > 0) --opFrames;
        // Asked again each frame, since a resize changes it.
        SDL_GetRendererOutputSize(renderer, &pw, &ph);
        RenderContext ctx(renderer, pw, ph, d.designSize());
        d.render(ctx);
        SDL_RenderPresent(renderer);
        if (d.hasEnded()) quit = true;
        // Without vsync, hold the loop to the director's frame interval.
        double spent = (SDL_GetPerformanceCounter() - now) / freq;
        double interval = d.animationInterval() > 0 ? d.animationInterval() : 1.0 / 60;
        // With a 16.7 ms interval and 4 ms spent, this sleeps 12 ms, the fraction dropped. Where
        // vsync already held the present for the whole interval, nothing is left to wait.
        if (spent < interval) SDL_Delay(Uint32((interval - spent) * 1000));
    }
    // Write-behind was switched on at the start, so settings may still be waiting to reach the
    // disk.
    UserDefault::instance().flush();
    Trace::instance().emit("exit", {{"status", 0}});
    bool written = Trace::instance().close();
    closeWindow();
    return written ? 0 : 1;
}

}  // namespace eng

#include "engine/platform/window_loop.h"

#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "engine/assets/texture.h"
#include "engine/audio/audio.h"
#include "engine/audio/mixer_library.h"
#include "engine/diag/log.h"
#include "engine/diag/trace.h"
#include "engine/render/renderer.h"
#include "engine/runtime/application.h"
#include "engine/scene/director.h"

namespace eng {
namespace {

bool isBackKey(SDL_Keycode key) {
    return key == SDLK_ESCAPE || key == SDLK_AC_BACK || key == SDLK_BACKSPACE;
}

bool isInput(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
        case SDL_KEYDOWN:
        case SDL_KEYUP: return true;
        default: return false;
    }
}

void toggleFullscreen(WindowLoop& loop) {
    SDL_Window* window = loop.window.get();
    bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        warning(std::string("cannot switch full screen: ") + SDL_GetError());
        return;
    }
    traceFullscreen(window);
}

// Returns false when the event ends the game.
bool handleEvent(WindowLoop& loop, const SDL_Event& e) {
    Director& d = Director::instance();
    switch (e.type) {
        case SDL_QUIT: return false;
        case SDL_WINDOWEVENT:
            // The window's pixels may have been resized away or need showing again.
            loop.painter.forget();
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED: d.setFrameSize(float(e.window.data1), float(e.window.data2)); break;
                case SDL_WINDOWEVENT_MINIMIZED: setBackground(loop, true); break;
                case SDL_WINDOWEVENT_RESTORED: setBackground(loop, false); break;
                case SDL_WINDOWEVENT_HIDDEN:
                    if (loop.hiddenMeansBackground) setBackground(loop, true);
                    break;
                case SDL_WINDOWEVENT_SHOWN:
                    if (loop.hiddenMeansBackground) setBackground(loop, false);
                    break;
                default: break;
            }
            break;
        // A GPU renderer's kept frame was lost with its render targets.
        case SDL_RENDER_TARGETS_RESET: loop.painter.forget(); break;
        // The OS sending the app away is told every time, as it comes.
        case SDL_APP_WILLENTERBACKGROUND: sendToBackground(true); break;
        case SDL_APP_DIDENTERFOREGROUND: sendToBackground(false); break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && !loop.mouseDown) {
                loop.mouseDown = true;
                d.handleTouch(TouchPhase::Began, 0, {float(e.button.x), float(e.button.y)});
            }
            break;
        case SDL_MOUSEMOTION:
            if (loop.mouseDown) d.handleTouch(TouchPhase::Moved, 0, {float(e.motion.x), float(e.motion.y)});
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && loop.mouseDown) {
                loop.mouseDown = false;
                d.handleTouch(TouchPhase::Ended, 0, {float(e.button.x), float(e.button.y)});
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            Size f = d.frameSize();
            Vec2 at{e.tfinger.x * f.width, e.tfinger.y * f.height};
            int id = 1 + int(e.tfinger.fingerId % 1000);
            TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                        : TouchPhase::Moved;
            d.handleTouch(phase, id, at);
            break;
        }
        case SDL_KEYDOWN:
            if (isBackKey(e.key.keysym.sym) && !e.key.repeat) d.handleKey(kKeyBack, true);
            if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat && loop.fullscreenKey) toggleFullscreen(loop);
            break;
        case SDL_KEYUP:
            if (isBackKey(e.key.keysym.sym)) d.handleKey(kKeyBack, false);
            break;
        default: break;
    }
    return true;
}

}  // namespace

WindowLoop::~WindowLoop() {
    // Pictures on the GPU and the audio device go before the renderer and SDL itself.
    TextureCache::instance().releaseGpuTextures();
    Audio::instance().setBackend(nullptr);
}

void setBackground(WindowLoop& loop, bool background) {
    if (loop.background == background) return;
    loop.background = background;
    sendToBackground(background);
}

std::unique_ptr<WindowLoop> openWindowLoop(const RunOptions& asked, Uint32 windowFlags, int& status,
                                           WindowStart start) {
    // No size asked for opens the game's usual window; a size asked for, the design size too, is
    // taken as it is.
    const bool usual = asked.width <= 0 || asked.height <= 0;
    const RunOptions options = withScreenSize(asked);
    auto loop = std::make_unique<WindowLoop>();
    loop->options = options;
    status = 2;
    if (!options.script.empty()) {
        std::vector<ScriptCommand> commands;
        if (!loadScript(options.script, commands, {.shots = false})) return nullptr;
        loop->script = ScriptClock(expandScript(commands));
    }
    status = 1;
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    setWindowHints();
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    auto startVideo = [&loop, &options, &start, usual, windowFlags] {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            std::fprintf(stderr, "%scannot open a window: %s\n", messagePrefix().c_str(), SDL_GetError());
            return false;
        }
        loop->video.started = true;
        const AppConfig& config = Application::instance()->config();
        int w = usual ? int(config.windowSize.width) : options.width;
        int h = usual ? int(config.windowSize.height) : options.height;
        loop->window.reset(
            SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, windowFlags));
        if (!loop->window) {
            std::fprintf(stderr, "%scannot open a window: %s\n", messagePrefix().c_str(), SDL_GetError());
            return false;
        }
        if (start.videoStarted) start.videoStarted();
        return true;
    };
    // Nothing in a launch draws. The game launches before the renderer is made, the slowest step
    // of the start-up, so the first scene's pictures decode on worker threads meanwhile and the
    // first frame only uploads and draws them. Where pictures decode on worker threads and the
    // platform has not asked for its video first, it launches before SDL's video starts too (its
    // connection to the display takes as long again).
    auto launch = [&options, &status, start] {
        if (start.soundAfterFirstFrame)
            Audio::instance().setBackendAfterFirstFrame(makeMixerBackend, mixerLibraryReady);
        else
            Audio::instance().setBackend(makeMixerBackend());
        if (int s = prepareRun(options); s >= 0) {
            status = s;
            return false;
        }
        return true;
    };
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    bool videoFirst = start.videoFirst || !Texture::decodesInBackground();
    if (videoFirst ? !startVideo() || !launch() : !launch() || !startVideo()) return nullptr;
    SDL_Window* window = loop->window.get();
    int w = 0, h = 0;
    loop->renderer.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
    if (!loop->renderer) loop->renderer.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE));
    if (!loop->renderer) {
        std::fprintf(stderr, "%scannot draw in the window: %s\n", messagePrefix().c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info;
    // Touches arrive in window points; the director works in the view's pixels.
    SDL_GetWindowSize(window, &w, &h);
    if (SDL_GetRendererInfo(loop->renderer.get(), &info) == 0)
        Trace::instance().emit("renderer", {{"name", info.name},
                                            {"redraws_what_changed", FramePainter::canRetain(loop->renderer.get())},
                                            {"window", {w, h}}});
    Director::instance().setFrameSize(float(w), float(h));
    if (!jumpToStart(options)) {
        status = 2;
        return nullptr;
    }
    loop->last = SDL_GetPerformanceCounter();
    status = -1;
    return loop;
}

void presentFrame(const FramePainter& painter, SDL_Window* window, SDL_Renderer* renderer) {
    const auto& parts = painter.lastRedrawn();
    if (FramePainter::canRetain(renderer) && !parts.empty() &&
        SDL_UpdateWindowSurfaceRects(window, parts.data(), int(parts.size())) == 0)
        return;
    SDL_RenderPresent(renderer);
}

void setWindowHints() {
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
}

void traceFullscreen(SDL_Window* window) {
    Uint32 flags = SDL_GetWindowFlags(window);
    Trace::instance().emit("fullscreen",
                           {{"on", (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP}});
}

void stampFirstFrame() {
    const std::string& prefix = Application::current().envPrefix;
    const char* path = prefix.empty() ? nullptr : std::getenv((prefix + "_FIRST_FRAME_STAMP").c_str());
    if (!path || !*path) return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (std::FILE* f = std::fopen(path, "w")) {
        std::fprintf(f, "%lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
        std::fclose(f);
    }
}

bool drawFrame(FramePainter& painter, SDL_Window* window, SDL_Renderer* renderer) {
    Director& d = Director::instance();
    // The software renderer draws into the window's surface, which keeps its pixels; asking any
    // other renderer's window for a surface would take the window from it.
    SDL_Surface* target = FramePainter::canRetain(renderer) ? SDL_GetWindowSurface(window) : nullptr;
    return painter.paint(
        renderer, target, d.designSize(), [&d](RenderContext& ctx) { d.render(ctx); },
        [&d](RenderContext& ctx) { return d.renderComing(ctx); });
}

FrameResult runFrame(WindowLoop& loop) {
    Director& d = Director::instance();
    // A request to end still lets this frame finish, as a frame always runs whole.
    bool quit = false;
    bool open = !loop.inputReady || loop.inputReady();
    if (open && !loop.held.empty()) {
        std::vector<SDL_Event> held;
        held.swap(loop.held);
        for (const SDL_Event& e : held) quit = !handleEvent(loop, e) || quit;
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (!open && isInput(e))
            loop.held.push_back(e);
        else
            quit = !handleEvent(loop, e) || quit;
    }
    // The script plays in game time, as it does headless: however fast the frames come, its
    // steps meet the game where they were written for it.
    while (const PlayOp* op = loop.script.nextDue()) {
        if (op->kind == PlayOp::Quit) {
            quit = true;
            break;
        }
        applyOp(*op, loop.options, nullptr);
    }
    Uint64 now = SDL_GetPerformanceCounter();
    double dt = double(now - loop.last) / double(SDL_GetPerformanceFrequency());
    loop.last = now;
    if (dt > 0.1) dt = 0.1;  // after a stall, do not jump the game ahead
    // In the background the game stands still (the delegate stopped the loop); the trace's clock goes on.
    Trace::instance().advanceClock(dt);
    if (loop.background) return quit ? FrameResult::Quit : FrameResult::Idle;
    d.tick(dt);
    Audio::instance().poll();
    loop.script.played(dt);
    if (drawFrame(loop.painter, loop.window.get(), loop.renderer.get())) {
        presentFrame(loop.painter, loop.window.get(), loop.renderer.get());
        if (!loop.shown) {
            loop.shown = true;
            stampFirstFrame();
        }
    }
    if (loop.options.traceDraws) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(loop.renderer.get(), &w, &h);
        loop.painter.traceLast(w, h);
    }
    Audio::instance().afterFrame(open);
    return quit || d.hasEnded() ? FrameResult::Quit : FrameResult::Drawn;
}

}  // namespace eng

// One frame of play in a window, as a function over loop state that lives on the heap, so that
// whoever owns the loop can drive it: the desktop's own loop, or the browser's animation frame.
// The state owns SDL's video, the window and the renderer, and gives them back in that order.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/assets/sdl_handles.h"
#include "engine/platform/frame_pacer.h"
#include "engine/platform/runner_common.h"
#include "engine/render/frame_painter.h"
#include "engine/runtime/run_options.h"

namespace eng {

struct SdlVideo {
    SdlVideo() = default;
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;
    ~SdlVideo() {
        if (started) SDL_Quit();
    }
    bool started = false;
};
struct SdlDestroy {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
    void operator()(SDL_Renderer* r) const { SdlFree{}(r); }
};
using WindowHandle = std::unique_ptr<SDL_Window, SdlDestroy>;
using RendererHandle = std::unique_ptr<SDL_Renderer, SdlDestroy>;

struct WindowLoop {
    ~WindowLoop();

    RunOptions options;
    ScriptClock script;  // a play script, followed in game time; empty when the player plays

    // Declared in the order they are made; members are released in the reverse.
    SdlVideo video;
    WindowHandle window;
    RendererHandle renderer;

    // With SDL's software renderer, frames redraw only what changed in the window's surface.
    FramePainter painter;

    bool mouseDown = false;
    bool background = false;
    bool shown = false;  // a frame has been presented
    Uint64 last = 0;
    // Windows that are minimised send that; a browser tab sends only hidden and shown, and late
    // (when it is visible again), so the page reports its visibility itself instead.
    bool hiddenMeansBackground = true;
    // F11 switches between full screen and a window (a desktop's; a page leaves that key to the browser).
    bool fullscreenKey = false;
    // False while touches must wait (the page is still fetching pictures); they are held, in order.
    std::function<bool()> inputReady;
    std::vector<SDL_Event> held;
};

// How a platform's window starts; a page takes the defaults.
struct WindowStart {
    // SDL's video starts before the game launches, while the process has no thread but its own:
    // on X11 SDL reads the input method's compose table (half a megabyte in a UTF-8 locale) a
    // character at a time, and the C library locks every such read once a second thread exists,
    // which made that step several milliseconds slower than the launch it followed could save.
    bool videoFirst = false;
    // The sound library is loaded (on a thread of its own) and the device opened once the first
    // frame is on the screen (Audio::setBackendAfterFirstFrame), not before it.
    bool soundAfterFirstFrame = false;
    // Called once SDL's video has started and the window is made.
    std::function<void()> videoStarted;
};

// Opens the window and launches the game; null (with the exit status in `status`) when it cannot.
std::unique_ptr<WindowLoop> openWindowLoop(const RunOptions& asked, Uint32 windowFlags, int& status,
                                           WindowStart start = {});

enum class FrameResult { Drawn, Idle, Quit };
// Handles the events that came in, plays the script's due steps, steps the game and draws.
// Idle: nothing was drawn (the game is in the background). Quit: the game is over.
FrameResult runFrame(WindowLoop& loop);

// Draws the director's frame into a window through the painter (into the window's own surface
// with the software renderer); false when it is the same as the last one drawn.
bool drawFrame(FramePainter& painter, SDL_Window* window, SDL_Renderer* renderer);
// Puts the frame just drawn on the screen: with the software renderer only the parts it drew again.
void presentFrame(const FramePainter& painter, SDL_Window* window, SDL_Renderer* renderer);
// Hints SDL needs before a window's renderer is made: a window surface is sent to the screen as
// it is (on X11 by shared memory, part by part), not through a GPU texture uploaded whole each frame.
void setWindowHints();

// A `fullscreen` line in the trace: whether the window fills the screen (at the start when asked
// to, and at each switch).
void traceFullscreen(SDL_Window* window);

// With <envPrefix>_FIRST_FRAME_STAMP (AppConfig::envPrefix) naming a file, writes the monotonic clock's nanoseconds
// into it: the window loop does so once its first frame is presented, so a start-up benchmark can time a whole process
// from its exec to the first present.
void stampFirstFrame();

// Moves the game to the background or back, once per change.
void setBackground(WindowLoop& loop, bool background);

}  // namespace eng

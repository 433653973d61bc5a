// The two ways to play: headless (a script in simulated time, frames of exactly 1/60 s, no window
// or audio device) and a real window. Both expect the game's application object to exist.
#pragma once

#include "engine/runtime/run_options.h"

namespace eng {

// Exit status: 0 after the script, 2 for a bad script or option, 1 when the run cannot start.
int runHeadless(const RunOptions& options);
int runWindow(const RunOptions& options);
// In a browser page: starts the browser's frame loop and returns at once (0 when it runs).
int runWeb(const RunOptions& options);

}  // namespace eng

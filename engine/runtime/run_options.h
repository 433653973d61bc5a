// Command-line options shared by the window and the headless runner.
#pragma once

#include <optional>
#include <string>

#include "engine/base/view_fit.h"

namespace eng {

struct RunOptions {
    bool headless = false;
    std::string script;       // play script (required in headless mode)
    std::string trace;        // trace file, "-" for standard output, empty for none
    std::string assets;       // asset folder
    std::string store;        // settings file; empty means the per-user default
    std::string start;        // scene class to start at after launch
    std::string shots = ".";  // folder for `shot`
    std::optional<unsigned> seed;
    int width = 0, height = 0;  // screen size in pixels; 0 takes the game's design size
    // The options for children (child_options.h), resolved when the run starts; unset takes the
    // platform's default.
    std::string lang;                   // languages asked for, best first (commas between)
    std::optional<bool> hints;          // the showing hand
    std::optional<bool> parentalGate;   // a grown-up's check before every link out
    std::optional<Fit> fit;             // how the design space is laid over the screen
    std::optional<bool> family;         // every option below for children at once, unless given itself
    std::optional<bool> flashSafe;      // nothing blinks more than three times a second
    std::optional<bool> touchSounds;    // a sound for every touch that does something
    std::optional<bool> reducedMotion;  // calmer endless motion and bursts (not part of the family)
    bool traceDraws = false;            // a `draw` line a frame: what it blended, as a GPU renderer draws
    bool fullscreen = false;            // the window opens full screen (a key switches it in the window)
};

}  // namespace eng

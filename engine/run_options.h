// Command-line options shared by the window and the headless runner.
#pragma once

#include <optional>
#include <string>

#include "engine/game_options.h"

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
    std::string lang;           // languages asked for, best first (commas between); see child_options.h
    std::optional<bool> hints;  // the showing hand; unset takes the platform's default
    GameOptionRequest game;     // --parental-gate, --fit; resolved when the run starts
    bool traceDraws = false;    // a `draw` line a frame: what it blended, as a GPU renderer draws
};

}  // namespace eng

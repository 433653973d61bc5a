// Play scripts: one command per line, '#' starts a comment, coordinates in design points.
// Parsing checks every line before anything runs; a bad line names its number and the fault.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace eng {

struct ScriptCommand {
    enum Kind { Wait, Frames, Tap, Down, Move, Up, Cancel, Drag, Back, Key, Background, Foreground, Dump, Shot, Quit };
    Kind kind;
    int line = 0;
    double numbers[5] = {0, 0, 0, 0, 0};
    int finger = 0;
    std::string text;
};

struct ScriptError {
    int line = 0;
    std::string message;
};

// What a script may hold, so that a wrong or hostile file is refused before it takes memory.
constexpr size_t kMaxScriptBytes = 1 << 20;
constexpr size_t kMaxScriptLineBytes = 1000;
constexpr long kMaxDragMoves = 1000;
// Touches, key presses and trips to the background, drags counted move by move.
constexpr long kMaxScriptInputEvents = 200000;

// Game time a script may ask for in all (waits, frames, and the frame after each input event):
// four hours of frames at 60 a second. This one rule decides; no command has a cap of its own.
constexpr long kMaxScriptSeconds = 4 * 3600;
constexpr long kMaxScriptFrames = kMaxScriptSeconds * 60;
// The key codes of the engine's key events (its key table fits in a byte).
constexpr int kMaxKeyCode = 255;

// What the runner can carry out: a window has no off-screen frame to take a `shot` from.
struct ScriptAbilities {
    bool shots = true;
};

// A UTF-8 byte-order mark in front (some editors write one) is taken as nothing.
// Returns false and fills error on the first bad line (line 0: the script as a whole).
bool parseScript(const std::string& source, std::vector<ScriptCommand>& out, ScriptError& error,
                 ScriptAbilities abilities = {});

}  // namespace eng

// Play scripts: one command per line, '#' starts a comment, coordinates in design points.
// Parsing checks every line before anything runs; a bad line names its number and the fault.
#pragma once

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

// Returns false and fills error on the first bad line.
bool parseScript(const std::string& source, std::vector<ScriptCommand>& out, ScriptError& error);

}  // namespace eng

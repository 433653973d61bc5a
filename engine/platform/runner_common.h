// What both runners share: start-up of a run, and play scripts expanded into a flat list of
// operations (an event, a number of frames, a dump, a shot, the end).
#pragma once

#include <string>
#include <vector>

#include "engine/platform/script.h"
#include "engine/runtime/child_options.h"
#include "engine/runtime/run_options.h"

namespace eng {

class OffscreenFrame;

struct PlayOp {
    enum Kind { Touch, Key, Background, Foreground, Frames, Dump, Shot, Quit } kind;
    int phase = 0;  // TouchPhase for touches
    int finger = 0;
    float x = 0, y = 0;
    int code = 0;
    bool pressed = false;
    long frames = 0;
    std::string name;
};

std::vector<PlayOp> expandScript(const std::vector<ScriptCommand>& commands);

// The options with the screen size filled in from the game's design size where none was asked for.
RunOptions withScreenSize(const RunOptions& options);

// The game goes to the background (the window is minimised or hidden, the tab is hidden) or
// comes back: traced, then handed to the application. Every runner sends these through here.
void sendToBackground(bool background);

// A runner of a platform other than the window and headless play names it before the run is
// prepared; its defaults of the children's options follow from it.
void setRunPlatform(Platform platform);

// Opens trace and store, sets the asset folder and the seed, and launches the game.
// Returns -1 to go on, or the exit status to stop with.
int prepareRun(const RunOptions& options);
// Jumps to options.start; false (with a message) when no such scene exists.
bool jumpToStart(const RunOptions& options);
// Reads and checks the script for a runner that can do what `abilities` says; prints the bad line
// and returns false.
bool loadScript(const std::string& path, std::vector<ScriptCommand>& out, ScriptAbilities abilities = {});

// Carries out one operation that is not Frames or Quit. `frame` renders shots; may be null.
void applyOp(const PlayOp& op, const RunOptions& options, OffscreenFrame* frame);

void dumpScene();

}  // namespace eng

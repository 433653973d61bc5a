// What the game does beyond its design for the children who play it: a parental gate before
// every link out, and a fit that keeps the picture's shape. Each is an option of the run, given
// on the command line (the web page passes its URL's), else the platform's default: the design's
// own behaviour on the desktop and headless, the child-safe one in a browser. They are resolved
// once, at the start of a run; the rest of the code asks gameOptions(), never the platform.
#pragma once

#include <optional>
#include <string>

namespace eng {

// How the design space is laid over the screen. Exact: stretched to fill it, x and y apart.
// Keep: one factor for both, centred, the margins filled with the scene continued. Auto: exact
// while the screen's shape is within 10 % of the design's, keep beyond.
enum class Fit { Exact, Keep, Auto };

struct GameOptions {
    bool parentalGate = false;
    Fit fit = Fit::Exact;
};

// As asked for on the command line; unset takes the platform's default.
struct GameOptionRequest {
    std::optional<bool> parentalGate;
    std::optional<Fit> fit;
};

// The platform's defaults with the request laid over them.
GameOptions resolveGameOptions(const GameOptionRequest& request);
const GameOptions& gameOptions();
// Sets the options for the rest of the run (and the director's fit with them).
void setGameOptions(const GameOptions& options);

// Parse the option's words ("exact", "keep", "auto"; "on", "off"); false for any other.
bool parseFit(const std::string& text, Fit& out);
bool parseOnOff(const std::string& text, bool& out);
const char* fitName(Fit fit);

}  // namespace eng

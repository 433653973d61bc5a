#include "engine/game_options.h"

#include "engine/director.h"

namespace eng {
namespace {
GameOptions& current() {
    static GameOptions options;
    return options;
}

// Children play the web build on phones and tablets of every shape, with store pages one tap
// away; the desktop window and headless play keep the design's behaviour.
GameOptions platformDefaults() {
    GameOptions d;
#ifdef __EMSCRIPTEN__
    d.parentalGate = true;
    d.fit = Fit::Auto;
#endif
    return d;
}
}  // namespace

GameOptions resolveGameOptions(const GameOptionRequest& request) {
    GameOptions o = platformDefaults();
    if (request.parentalGate) o.parentalGate = *request.parentalGate;
    if (request.fit) o.fit = *request.fit;
    return o;
}

const GameOptions& gameOptions() {
    return current();
}

void setGameOptions(const GameOptions& options) {
    current() = options;
    Director::instance().setFit(options.fit);
}

bool parseFit(const std::string& text, Fit& out) {
    for (Fit f : {Fit::Exact, Fit::Keep, Fit::Auto})
        if (text == fitName(f)) {
            out = f;
            return true;
        }
    return false;
}

bool parseOnOff(const std::string& text, bool& out) {
    if (text != "on" && text != "off") return false;
    out = text == "on";
    return true;
}

const char* fitName(Fit fit) {
    switch (fit) {
        case Fit::Exact: return "exact";
        case Fit::Keep: return "keep";
        case Fit::Auto: return "auto";
    }
    return "exact";
}

}  // namespace eng

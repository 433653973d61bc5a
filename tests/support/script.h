// A headless play script built from named steps and the game's layout tables, so a test reads
// `Script().wait(2.1).tap(layout::play5::sauceButtons[2])` ("sauce button 3"), not "tap 405 928".
// It turns into the script text playScript() takes.
#pragma once

#include <functional>
#include <sstream>
#include <string>

#include "engine/base/geometry.h"

class Script {
public:
    Script& wait(double seconds);
    Script& tap(eng::Vec2 at);
    // Touch steps; a finger of -1 leaves the player's default finger.
    Script& down(eng::Vec2 at, int finger = -1);
    Script& move(eng::Vec2 at, int finger = -1);
    Script& up(eng::Vec2 at, int finger = -1);
    Script& cancel(eng::Vec2 at, int finger = -1);
    Script& drag(eng::Vec2 from, eng::Vec2 to, int steps);
    Script& back();
    Script& key(int code);
    Script& background();
    Script& foreground();
    Script& dump();
    Script& shot(const std::string& file);
    // `n` times the steps `step` adds for pass i (0 to n - 1).
    Script& times(int n, const std::function<void(Script&, int)>& step);
    Script& then(const Script& more);

    std::string text() const { return out_.str(); }
    operator std::string() const { return text(); }

private:
    Script& point(const char* word, eng::Vec2 at, int finger);
    std::ostringstream out_;
};

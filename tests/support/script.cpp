/*
 * Builds a play script as text, one line per step, in a single string stream. Each step appends
 * its words and a newline, then returns the same object so that calls chain in playing order. The
 * touch steps share one formatter, and whole scripts can be repeated or joined because every step
 * ends its own line.
 */
#include "support/script.h"

Script& Script::wait(double seconds) {
    out_ << "wait " << seconds << "\n";
    return *this;
}

Script& Script::point(const char* word, eng::Vec2 at, int finger) {
    out_ << word << " " << at.x << " " << at.y;
    // A negative finger is left out, so the line ends after the coordinates.
    if (finger >= 0) out_ << " " << finger;
    out_ << "\n";
    return *this;
}

Script& Script::tap(eng::Vec2 at) {
    return point("tap", at, -1);
}
Script& Script::down(eng::Vec2 at, int finger) {
    return point("down", at, finger);
}
Script& Script::move(eng::Vec2 at, int finger) {
    return point("move", at, finger);
}
Script& Script::up(eng::Vec2 at, int finger) {
    return point("up", at, finger);
}
Script& Script::cancel(eng::Vec2 at, int finger) {
    return point("cancel", at, finger);
}

Script& Script::drag(eng::Vec2 from, eng::Vec2 to, int steps) {
    out_ << "drag " << from.x << " " << from.y << " " << to.x << " " << to.y << " " << steps << "\n";
    return *this;
}

Script& Script::back() {
    out_ << "back\n";
    return *this;
}
Script& Script::key(int code) {
    out_ << "key " << code << "\n";
    return *this;
}
Script& Script::background() {
    out_ << "background\n";
    return *this;
}
Script& Script::foreground() {
    out_ << "foreground\n";
    return *this;
}
Script& Script::dump() {
    out_ << "dump\n";
    return *this;
}
Script& Script::shot(const std::string& file) {
    out_ << "shot " << file << "\n";
    return *this;
}

Script& Script::times(int n, const std::function<void(Script&, int)>& step) {
    // The step writes into this same script, so its lines land in pass order.
    for (int i = 0; i < n; ++i) step(*this, i);
    return *this;
}

Script& Script::then(const Script& more) {
    out_ << more.text();
    return *this;
}

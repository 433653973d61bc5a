/*
 * Builds the demo's script once, as text with one command to a line: fixed waits and screenshots,
 * with taps between them whose coordinates are read from the layout tables.
 */
#include "app/demo.h"

#include <sstream>
#include <string>

#include "scenes/scene_layout.h"
#include "stages/stage_layout.h"

namespace {
std::string tap(eng::Vec2 at) {
    std::ostringstream out;
    out << "tap " << at.x << " " << at.y << "\n";
    return out.str();
}
}  // namespace

extern "C" __attribute__((visibility("default"))) const char* pizza_demo_script() {
    // Static, so the pointer returned stays valid after the call and later calls get the same
    // text.
    static const std::string script =
        "# built-in demo: the main menu, the shape choice and the first stage\n"
        "wait 1.5\nshot demo_home.png\n" +
        tap(layout::home::play) + "wait 1.5\nshot demo_selection.png\n" + tap(layout::selection1::square) +
        "wait 2.5\nshot demo_dough.png\n" + tap(layout::play1::shelf[0]) +
        "wait 2\nshot demo_dough_pouring.png\nwait 4\n";
    return script.c_str();
}

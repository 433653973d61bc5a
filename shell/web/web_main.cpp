// pizza in a page: the game and the engine are linked in, the page passes its address's checked
// options as the command line, and the browser's frame loop plays.
#include <emscripten.h>

#include "command_line.h"
#include "engine/diag/trace.h"
#include "engine/platform/runner.h"

extern "C" void pizza_app_init();

namespace {
// The page mounts lasting storage here and packs the pictures and sounds here.
const char* kWebStore = "/persist/settings.json";
const char* kWebAssets = "/assets";
}  // namespace

// The game clock, for a test that drives the page to wait on game time rather than on the wall's.
extern "C" EMSCRIPTEN_KEEPALIVE double pizza_web_clock() {
    return eng::Trace::instance().clock();
}

namespace {
int playInPage(eng::RunOptions opt) {
    if (opt.assets.empty()) opt.assets = kWebAssets;
    if (opt.store.empty()) opt.store = kWebStore;
    // The page prints the trace to its console, as headless play prints it to standard output.
    if (!eng::Trace::instance().open(opt.trace.empty() ? "-" : opt.trace)) return 2;
    pizza_app_init();
    // A page always has a screen: never the headless demo, whatever the environment says.
    return eng::runWeb(opt);
}
}  // namespace

int main(int argc, char** argv) {
    Command command;
    if (int status = parseArguments(argc, argv, command, UnknownOption::Skip); status >= 0) return status;
    if (command.help) {
        usage(stdout);
        return 0;
    }
    return playInPage(command.run);
}

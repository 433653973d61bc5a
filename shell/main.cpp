// pizza on the desktop: loads the game library (beside the executable in the build tree, in the
// install's library folder otherwise), calls its start-up hook, then plays in a window or headless
// from a script.
#include <dlfcn.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "command_line.h"
#include "engine/base/printable.h"
#include "engine/diag/trace.h"
#include "engine/platform/runner.h"
#include "version.h"

int checkAssets(const std::string& dir);

namespace fs = std::filesystem;

namespace {

fs::path exeDir() {
    std::error_code ec;
    auto p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path() : p.parent_path();
}

bool isFolder(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// --assets, else the build tree's assets beside the executable, else the install's data folder
// (PIZZA_DATA_FROM_BIN, relative to the executable's folder, so that an install moved elsewhere
// as a whole still finds it). False, said on standard error, when there is no folder at all: a
// game of placeholders is no game. A single missing file stays a placeholder and a warning.
bool findAssets(const fs::path& here, std::string& assets) {
    if (!assets.empty()) {
        if (isFolder(assets)) return true;
        std::fprintf(stderr, "pizza: the asset folder %s does not exist\n", eng::printable(assets, 200).c_str());
        return false;
    }
    const fs::path places[] = {here / "assets", (here / PIZZA_DATA_FROM_BIN).lexically_normal()};
    for (const fs::path& p : places)
        if (isFolder(p)) {
            assets = p.string();
            return true;
        }
    std::fprintf(stderr, "pizza: no asset folder in %s or %s; --assets DIR names one\n",
                 eng::printable(places[0].string(), 200).c_str(), eng::printable(places[1].string(), 200).c_str());
    return false;
}

// The game library, in the build tree beside the executable, installed in its library folder;
// its start-up hook has run. Null, said on standard error, when it cannot be loaded.
void* loadGame(const fs::path& here) {
    fs::path lib = here / "libpizzagame.so";
    std::error_code ec;
    if (!fs::exists(lib, ec)) lib = (here / PIZZA_LIB_FROM_BIN / "libpizzagame.so").lexically_normal();
    void* game = dlopen(lib.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!game) {
        std::fprintf(stderr, "pizza: cannot load the game library: %s\n", dlerror());
        return nullptr;
    }
    using Hook = void (*)();
    auto hook = reinterpret_cast<Hook>(dlsym(game, "pizza_app_init"));
    if (!hook) {
        std::fprintf(stderr, "pizza: the game library has no start-up hook\n");
        return nullptr;
    }
    hook();
    return game;
}

bool hasDisplay() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (display && *display) || (wayland && *wayland);
}

// No screen to play on: show what the game does instead, with the demo the game hands over
// (tapping where its layout puts the buttons).
int playDemo(void* game, eng::RunOptions opt) {
    fs::path shots = fs::current_path() / "pizza-demo-shots";
    std::error_code ec;
    fs::create_directories(shots, ec);
    using Demo = const char* (*)();
    auto demo = reinterpret_cast<Demo>(dlsym(game, "pizza_demo_script"));
    if (!demo) {
        std::fprintf(stderr, "pizza: no display found, and the game library has no demo to play\n");
        return 1;
    }
    fs::path script = shots / "demo-script.txt";
    std::ofstream(script) << demo();
    std::printf("pizza: no display found; playing the built-in demo headless, screenshots in %s\n",
                shots.string().c_str());
    opt.headless = true;
    if (opt.script.empty()) opt.script = script.string();
    opt.shots = shots.string();
    if (opt.store.empty()) opt.store = (shots / "demo-settings.json").string();
    return eng::runHeadless(opt);
}

int playOnDesktop(eng::RunOptions opt) {
    fs::path here = exeDir();
    if (!findAssets(here, opt.assets)) return 2;
    // The trace opens first, so that it also holds what the start-up hook logs.
    if (!eng::Trace::instance().open(opt.trace)) {
        std::fprintf(stderr, "pizza: cannot write the trace to %s: %s\n", eng::printable(opt.trace, 200).c_str(),
                     std::strerror(errno));
        return 2;
    }
    void* game = loadGame(here);
    if (!game) return 1;
    if (opt.headless) return eng::runHeadless(opt);
    if (!hasDisplay()) return playDemo(game, opt);
    return eng::runWindow(opt);
}

}  // namespace

int main(int argc, char** argv) {
    Command command;
    if (int status = parseArguments(argc, argv, command); status >= 0) return status;
    if (command.help) {
        usage(stdout);
        return 0;
    }
    if (command.version) {
        std::printf("pizza %s\n", built_in::version());
        return 0;
    }
    if (command.check) return checkAssets(command.checkDir);
    return playOnDesktop(command.run);
}

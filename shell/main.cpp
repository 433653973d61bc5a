// pizza: the desktop, headless and web entry point. On the desktop it loads the game library
// (beside the executable in the build tree, in the install's library folder otherwise), calls its
// start-up hook, then plays in a window or headless from a script. In a page the game is linked in, the page passes its
// URL's options as the command line, and the browser's frame loop plays.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <dlfcn.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/printable.h"
#include "engine/diag/trace.h"
#include "engine/platform/runner.h"
#include "engine/runtime/child_options.h"
#include "engine/runtime/run_options.h"
#ifndef __EMSCRIPTEN__
#include "version.h"
#endif

namespace {

namespace fs = std::filesystem;

void usage(std::FILE* out) {
    std::fputs(
        "usage: pizza [options]\n"
        "  --headless            play without window or audio device (needs --script)\n"
        "  --script FILE         play script (headless: simulated time; window: game time)\n"
        "  --trace FILE|-        write the event trace (JSON Lines)\n"
        "  --assets DIR          asset folder (default: assets beside the executable, else the\n"
        "                        installed game's data folder)\n"
        "  --store FILE          settings file (default: per-user data folder)\n"
        "  --start SCENE         start at a scene class after launch (Home, Play1, ...)\n"
        "  --seed N              seed the C library's random generator\n"
        "  --shots DIR           folder for screenshots (default: .)\n"
        "  --size WxH            screen size in pixels (default 640x1096)\n"
        "  --fullscreen          open the window full screen (F11 switches in the window)\n"
        "  --fit exact|keep|auto how the picture fills the screen: stretched, its shape kept,\n"
        "                        or kept only where a stretch would show (default exact; web auto)\n"
        "  --parental-gate on|off  a grown-up's task before any store page opens (default off;\n"
        "                        web on)\n"
        "  --lang xx[,yy...]     language of the pictures' words, best first (default: in a window the\n"
        "                        desktop's locale, else English; an unknown language shows English)\n"
        "  --hints on|off        a hand shows the next move after 6 s without progress (default off;\n"
        "                        on in a browser page)\n"
        "  --family on|off       the options for children together: parental gate on, fit auto,\n"
        "                        hints on, flash-safe on, touch sounds on (default off; on in a\n"
        "                        browser page and the installed launcher); each given itself wins\n"
        "  --flash-safe on|off   nothing blinks more than 3 times a second (default: --family)\n"
        "  --touch-sounds on|off a sound for every touch that does something (default: --family)\n"
        "  --reduced-motion on|off  calmer endless motion and bursts (default off; a browser\n"
        "                        page follows the reader's setting)\n"
        "  --trace-draws         a `draw` line a frame in the trace: the area it blends\n"
        "  --check-assets DIR    decode every asset file; list missing, broken or wrongly sized ones\n"
        "  --version             print the version and exit\n"
        "  --help                print this and exit\n",
        out);
}

bool parseSize(const std::string& text, int& w, int& h) {
    unsigned a = 0, b = 0;
    char x = 0, extra = 0;
    if (std::sscanf(text.c_str(), "%u%c%u%c", &a, &x, &b, &extra) != 3 || x != 'x') return false;
    if (a < 16 || b < 16 || a > 8192 || b > 8192) return false;
    w = int(a), h = int(b);
    return true;
}

bool parseSeed(const std::string& text, unsigned& seed) {
    char* end = nullptr;
    errno = 0;
    unsigned long v = std::strtoul(text.c_str(), &end, 10);
    if (text.empty() || *end || errno || v > 0xffffffffUL || text[0] == '-') return false;
    seed = unsigned(v);
    return true;
}

// What the command line asks for: a run, or one of the answers that end at once.
struct Command {
    eng::RunOptions run;
    std::string checkDir;
    bool check = false, help = false, version = false;
};

// False, said on standard error, when the value is not one the option takes.
using Apply = std::function<bool(Command&, const std::string&)>;
struct Option {
    const char* name;
    bool takesValue;
    Apply apply;
};

bool refuse(const std::string& option, const char* takes, const std::string& value) {
    std::fprintf(stderr, "pizza: %s takes %s, not '%s'\n", option.c_str(), takes, eng::printable(value).c_str());
    return false;
}

Apply into(std::string eng::RunOptions::*field) {
    return [field](Command& c, const std::string& v) {
        c.run.*field = v;
        return true;
    };
}
Apply onOff(const char* name, std::optional<bool> eng::RunOptions::*field) {
    return [name, field](Command& c, const std::string& v) {
        bool on = false;
        if (!eng::parseOnOff(v, on)) return refuse(name, "on or off", v);
        c.run.*field = on;
        return true;
    };
}

const std::vector<Option>& optionTable() {
    using C = Command;
    using S = const std::string&;
    static const std::vector<Option> table = {
        {"--headless", false, [](C& c, S) { return c.run.headless = true; }},
        {"--script", true, into(&eng::RunOptions::script)},
        {"--trace", true, into(&eng::RunOptions::trace)},
        {"--assets", true, into(&eng::RunOptions::assets)},
        {"--store", true,
         [](C& c, S v) {
             // An empty name would mean the per-user file, which a caller naming one never wants.
             if (v.empty()) return refuse("--store", "a file name", v);
             c.run.store = v;
             return true;
         }},
        {"--start", true, into(&eng::RunOptions::start)},
        {"--shots", true, into(&eng::RunOptions::shots)},
        {"--trace-draws", false, [](C& c, S) { return c.run.traceDraws = true; }},
        {"--lang", true, into(&eng::RunOptions::lang)},
        {"--hints", true, onOff("--hints", &eng::RunOptions::hints)},
        {"--parental-gate", true, onOff("--parental-gate", &eng::RunOptions::parentalGate)},
        {"--family", true, onOff("--family", &eng::RunOptions::family)},
        {"--flash-safe", true, onOff("--flash-safe", &eng::RunOptions::flashSafe)},
        {"--touch-sounds", true, onOff("--touch-sounds", &eng::RunOptions::touchSounds)},
        {"--reduced-motion", true, onOff("--reduced-motion", &eng::RunOptions::reducedMotion)},
        {"--fullscreen", false, [](C& c, S) { return c.run.fullscreen = true; }},
        {"--check-assets", true,
         [](C& c, S v) {
             c.checkDir = v;
             return c.check = true;
         }},
        {"--seed", true,
         [](C& c, S v) {
             unsigned s = 0;
             if (!parseSeed(v, s)) return refuse("--seed", "a whole number", v);
             c.run.seed = s;
             return true;
         }},
        {"--size", true,
         [](C& c, S v) {
             return parseSize(v, c.run.width, c.run.height) || refuse("--size", "WxH in pixels (16 to 8192)", v);
         }},
        {"--fit", true,
         [](C& c, S v) {
             eng::Fit fit;
             if (!eng::parseFit(v, fit)) return refuse("--fit", "exact, keep or auto", v);
             c.run.fit = fit;
             return true;
         }},
        {"--version", false, [](C& c, S) { return c.version = true; }},
        {"--help", false, [](C& c, S) { return c.help = true; }},
        {"-h", false, [](C& c, S) { return c.help = true; }},
    };
    return table;
}

// -1 to go on with `out`, else the exit status.
int parseArguments(int argc, char** argv, Command& out) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        const Option* option = nullptr;
        for (const Option& o : optionTable())
            if (a == o.name) option = &o;
        if (!option) {
#ifdef __EMSCRIPTEN__
            // The page passes only `--key value` pairs it checked; one this build does not know
            // (an older build behind a newer link) is left out rather than leaving the page black.
            std::printf("pizza: option '%s' is not known here; starting without it\n", eng::printable(a).c_str());
            if (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) ++i;
            continue;
#endif
            std::fprintf(stderr, "pizza: unknown option '%s'\n", eng::printable(a).c_str());
            usage(stderr);
            return 2;
        }
        std::string value;
        if (option->takesValue) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "pizza: %s needs a value\n", a.c_str());
                return 2;
            }
            value = argv[++i];
        }
        if (!option->apply(out, value)) return 2;
    }
    return -1;
}

}  // namespace

int checkAssets(const std::string& dir);

#ifdef __EMSCRIPTEN__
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

#else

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
#endif

int main(int argc, char** argv) {
    Command command;
    if (int status = parseArguments(argc, argv, command); status >= 0) return status;
    if (command.help) {
        usage(stdout);
        return 0;
    }
#ifdef __EMSCRIPTEN__
    return playInPage(command.run);
#else
    if (command.version) {
        std::printf("pizza %s\n", built_in::version());
        return 0;
    }
    if (command.check) return checkAssets(command.checkDir);
    return playOnDesktop(command.run);
#endif
}

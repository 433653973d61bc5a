// pizza: the desktop, headless and web entry point. On the desktop it loads the game library
// that sits beside the executable, calls its start-up hook, then plays in a window or headless
// from a script. In a page the game is linked in, the page passes its URL's options as the
// command line, and the browser's frame loop plays.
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
#include <optional>
#include <string>

#include "engine/base/printable.h"
#include "engine/diag/trace.h"
#include "engine/platform/runner.h"
#include "engine/runtime/child_options.h"
#include "engine/runtime/run_options.h"

namespace {

void usage(std::FILE* out) {
    std::fputs(
        "usage: pizza [options]\n"
        "  --headless            play without window or audio device (needs --script)\n"
        "  --script FILE         play script (headless: simulated time; window: real time)\n"
        "  --trace FILE|-        write the event trace (JSON Lines)\n"
        "  --assets DIR          asset folder (default: assets beside the executable)\n"
        "  --store FILE          settings file (default: per-user data folder)\n"
        "  --start SCENE         start at a scene class after launch (Home, Play1, ...)\n"
        "  --seed N              seed the C library's random generator\n"
        "  --shots DIR           folder for screenshots (default: .)\n"
        "  --size WxH            screen size in pixels (default 640x1096)\n"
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
        "  --check-assets DIR    decode every asset file; list missing, broken or wrongly sized ones\n",
        out);
}

#ifndef __EMSCRIPTEN__
std::filesystem::path exeDir() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : p.parent_path();
}
#endif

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
#endif

int main(int argc, char** argv) {
    eng::RunOptions opt;
    std::string checkDir;
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "pizza: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            out = argv[++i];
        };
        std::string v;
        // A switch's value, "on" or "off"; false, said on standard error, for any other word.
        auto onOff = [&](std::optional<bool>& out) {
            value(v);
            bool on = false;
            if (!eng::parseOnOff(v, on)) {
                std::fprintf(stderr, "pizza: %s takes on or off, not '%s'\n", a.c_str(), eng::printable(v).c_str());
                return false;
            }
            out = on;
            return true;
        };
        if (a == "--headless")
            opt.headless = true;
        else if (a == "--script")
            value(opt.script);
        else if (a == "--trace")
            value(opt.trace);
        else if (a == "--assets")
            value(opt.assets);
        else if (a == "--store")
            value(opt.store);
        else if (a == "--start")
            value(opt.start);
        else if (a == "--shots")
            value(opt.shots);
        else if (a == "--trace-draws")
            opt.traceDraws = true;
        else if (a == "--lang")
            value(opt.lang);
        else if (a == "--hints") {
            if (!onOff(opt.hints)) return 2;
        } else if (a == "--check-assets") {
            value(checkDir);
            check = true;
        } else if (a == "--seed") {
            value(v);
            unsigned s = 0;
            if (!parseSeed(v, s)) {
                std::fprintf(stderr, "pizza: --seed takes a whole number, not '%s'\n", eng::printable(v).c_str());
                return 2;
            }
            opt.seed = s;
        } else if (a == "--size") {
            value(v);
            if (!parseSize(v, opt.width, opt.height)) {
                std::fprintf(stderr, "pizza: --size takes WxH in pixels (16 to 8192), not '%s'\n",
                             eng::printable(v).c_str());
                return 2;
            }
        } else if (a == "--fit") {
            value(v);
            eng::Fit fit;
            if (!eng::parseFit(v, fit)) {
                std::fprintf(stderr, "pizza: --fit takes exact, keep or auto, not '%s'\n", eng::printable(v).c_str());
                return 2;
            }
            opt.fit = fit;
        } else if (a == "--parental-gate") {
            if (!onOff(opt.parentalGate)) return 2;
        } else if (a == "--family") {
            if (!onOff(opt.family)) return 2;
        } else if (a == "--flash-safe") {
            if (!onOff(opt.flashSafe)) return 2;
        } else if (a == "--touch-sounds") {
            if (!onOff(opt.touchSounds)) return 2;
        } else if (a == "--reduced-motion") {
            if (!onOff(opt.reducedMotion)) return 2;
        } else if (a == "--help" || a == "-h") {
            usage(stdout);
            return 0;
        } else {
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
    }
#ifdef __EMSCRIPTEN__
    (void)check;
    return playInPage(opt);
#else
    std::filesystem::path here = exeDir();
    if (check) return checkAssets(checkDir);
    if (opt.assets.empty()) opt.assets = (here / "assets").string();

    // The trace opens first, so that it also holds what the start-up hook logs.
    if (!eng::Trace::instance().open(opt.trace)) {
        std::fprintf(stderr, "pizza: cannot write the trace to %s: %s\n", eng::printable(opt.trace, 200).c_str(),
                     std::strerror(errno));
        return 2;
    }
    std::string lib = (here / "libpizzagame.so").string();
    void* game = dlopen(lib.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!game) {
        std::fprintf(stderr, "pizza: cannot load the game library: %s\n", dlerror());
        return 1;
    }
    using Hook = void (*)();
    auto hook = reinterpret_cast<Hook>(dlsym(game, "pizza_app_init"));
    if (!hook) {
        std::fprintf(stderr, "pizza: the game library has no start-up hook\n");
        return 1;
    }
    hook();

    if (opt.headless) return eng::runHeadless(opt);
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland)) {
        // No screen to play on: show what the game does instead.
        std::filesystem::path shots = std::filesystem::current_path() / "pizza-demo-shots";
        std::error_code ec;
        std::filesystem::create_directories(shots, ec);
        // The game hands over its own demo, tapping where its layout puts the buttons.
        using Demo = const char* (*)();
        auto demo = reinterpret_cast<Demo>(dlsym(game, "pizza_demo_script"));
        if (!demo) {
            std::fprintf(stderr, "pizza: no display found, and the game library has no demo to play\n");
            return 1;
        }
        std::filesystem::path script = shots / "demo-script.txt";
        std::ofstream(script) << demo();
        std::printf("pizza: no display found; playing the built-in demo headless, screenshots in %s\n",
                    shots.string().c_str());
        opt.headless = true;
        if (opt.script.empty()) opt.script = script.string();
        opt.shots = shots.string();
        if (opt.store.empty()) opt.store = (shots / "demo-settings.json").string();
        return eng::runHeadless(opt);
    }
    return eng::runWindow(opt);
#endif
}

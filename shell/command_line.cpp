/*
 * Turns the argument list into a filled Command. parseArguments looks each argument up in
 * optionTable and runs the entry's apply function, which checks the text, writes a field, and
 * returns false after a message if the value is refused. Nothing is acted on here: --help,
 * --version and --check-assets only set fields for the caller. A new option needs an entry in the
 * table and a line in usage, which is kept by hand.
 */
#include "command_line.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "engine/base/printable.h"
#include "engine/runtime/child_options.h"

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

namespace {
bool parseSize(const std::string& text, int& w, int& h) {
    unsigned a = 0, b = 0;
    char x = 0, extra = 0;
    // Three conversions mean number, letter, number and nothing after: "640x1096" gives 3,
    // "640x1096p" fills extra as well and gives 4, "640" gives 1.
    if (std::sscanf(text.c_str(), "%u%c%u%c", &a, &x, &b, &extra) != 3 || x != 'x') return false;
    // Both limits are inclusive, and w and h are written only once both numbers pass, so a refused
    // size leaves the earlier one in place.
    if (a < 16 || b < 16 || a > 8192 || b > 8192) return false;
    w = int(a), h = int(b);
    return true;
}

bool parseSeed(const std::string& text, unsigned& seed) {
    char* end = nullptr;
    // strtoul reports overflow through errno but does not reset it, so a leftover error would
    // refuse a good number.
    errno = 0;
    unsigned long v = std::strtoul(text.c_str(), &end, 10);
    // An empty text also leaves *end at the closing zero, so it needs its own test. strtoul
    // accepts a minus sign and wraps the number round, hence the check for '-'. The limit is what
    // a 32-bit unsigned holds: 4294967295 passes, 4294967296 does not.
    if (text.empty() || *end || errno || v > 0xffffffffUL || text[0] == '-') return false;
    seed = unsigned(v);
    return true;
}

// False, said on standard error, when the value is not one the option takes.
using Apply = std::function<bool(Command&, const std::string&)>;
// takesValue decides whether parseArguments uses up the next argument; without it apply is handed
// an empty string.
struct Option {
    const char* name;
    bool takesValue;
    Apply apply;
};

// Returns false in every case, so an entry can end with return refuse(...) or put it behind ||.
bool refuse(const std::string& option, const char* takes, const std::string& value) {
    std::fprintf(stderr, "pizza: %s takes %s, not '%s'\n", option.c_str(), takes, eng::printable(value).c_str());
    return false;
}

// Makes the apply function for a plain text option: the member pointer says which field to fill,
// and any text is accepted, even an empty one.
Apply into(std::string eng::RunOptions::*field) {
    return [field](Command& c, const std::string& v) {
        c.run.*field = v;
        return true;
    };
}
// The field is an optional, so an explicit off can be told from an option that was not given.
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
    // Flag entries return the value of their assignment, which is true, so one expression sets the
    // field and reports success.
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
             // Has no value until parseFit succeeds, so it is copied to the command only after
             // that.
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

}  // namespace

// Returns -1 when the arguments were read to the end and 2 at the first error; options before the
// error have already been written to out. A repeated option overwrites its earlier value.
int parseArguments(int argc, char** argv, Command& out, UnknownOption unknown) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        const Option* option = nullptr;
        for (const Option& o : optionTable())
            if (a == o.name) option = &o;
        if (!option) {
            if (unknown == UnknownOption::Skip) {
                std::printf("pizza: option '%s' is not known here; starting without it\n", eng::printable(a).c_str());
                // The table can't tell whether a skipped option takes a value, so a following
                // argument that does not begin with -- is taken for one: in "--glow 3 --headless"
                // the 3 goes too and --headless is still read.
                if (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) ++i;
                continue;
            }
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
            // The next argument is taken whatever it looks like, which lets "--trace -" through.
            value = argv[++i];
        }
        if (!option->apply(out, value)) return 2;
    }
    return -1;
}

// What the game offers beyond its design for the children who play it: pictures with words in the
// child's own language, a hand that shows a stuck child the next move, a parental gate before
// every link out, a fit that keeps the picture's shape, no flashing, a sound for every touch, and
// calmer motion. All are chosen once, at the start of a run, from the command line (which a page
// fills from its URL), in a desktop window the desktop's locale, else the platform's default.
// One switch, the family's (--family), turns the children's options on together: it is on in a
// browser (and the installed desktop launcher passes it), off in headless play and a bare window,
// which keep the design's own behaviour; each option given itself wins over it. Reduced motion is
// its own choice (a browser passes the reader's setting). The game asks childOptions(), never the
// platform.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/run_options.h"

namespace eng {

enum class Platform { Headless, Window, Web };

struct ChildOptions {
    bool parentalGate = false;
    Fit fit = Fit::Exact;
    std::string language = "en";  // the language the pictures are shown in
    bool hints = false;           // the showing hand
    bool flashSafe = false;       // no element blinks more than 3 times a second, none out of step
    bool touchSounds = false;     // the touches the design leaves silent get a sound
    bool reducedMotion = false;   // endless shakes and pulses calm down, bursts are gentler
};
const ChildOptions& childOptions();
// Sets the options for the rest of the run, and with them the director's fit and the language
// the pictures are looked up in.
void setChildOptions(const ChildOptions& options);

// The languages asked for, best first: --lang's list (commas between tags), else in a desktop
// window the locale of LC_ALL, LC_MESSAGES or LANG, the first that is set. Headless play and the
// page take --lang alone, so a test machine's locale never changes a scripted run.
using EnvReader = std::function<const char*(const char*)>;
std::vector<std::string> wantedLanguages(const std::string& langOption, Platform platform, const EnvReader& env);

// The first wanted language that the pictures come in: "en" (the base pictures), a folder of
// `available` with the same tag, else one of the same language in another region or script
// (pt-PT finds pt-BR, zh-CN finds zh-Hans; Chinese by its script, which a region implies: zh-TW
// and zh-HK find zh-Hant). Locale spellings are understood (de_DE.UTF-8@euro).
// "en" when none is served: an unknown language is no fault.
std::string matchLanguage(const std::vector<std::string>& wanted, const std::vector<std::string>& available);

// Whether the language's script runs from right to left (Arabic, Hebrew, Persian, Urdu), by its tag.
bool readsRightToLeft(const std::string& language);

// Resolves every option for the platform and sets them. The asset root must be set first: the
// folders it holds are the languages there are.
void applyChildOptions(const RunOptions& options, Platform platform, const EnvReader& env);

// "on" or "off", as the switches are written; false for any other word.
bool parseOnOff(const std::string& text, bool& out);

}  // namespace eng

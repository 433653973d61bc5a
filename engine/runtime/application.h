// The application object: what the game tells the engine when it starts (its design size, title
// and window size), the life-cycle operations it overrides, the URL opener and the one way out.
// The shell creates the window, the page or the headless runner, which call these.
#pragma once

#include <functional>
#include <string>

#include "engine/base/geometry.h"

namespace eng {

// The functions of the page's script (on its Module object) that the web runner calls.
struct PageHooks {
    std::string firstFrame;   // the first frame is on the screen
    std::string goodbye;      // the game has ended; the page shows its goodbye state
    std::string storeSaved;   // the settings store was written, the page may keep it lastingly
    std::string assetsReady;  // a flag, not a call: set once every picture and sound is in
    std::string inputReady;   // asked with the running scene's name: may its touches go through?
    std::string running;      // the frame loop runs (a game that refuses its options never says it)
};

// The game's names for the engine, which has none of its own: its layout space and windows, and
// every name the game is known by outside the process. Names left empty mean "none".
struct AppConfig {
    Size designSize;     // the game's layout space; the screen is fitted to it exactly
    std::string title;   // the window's title
    Size windowSize;     // the desktop window's first size when no screen size is asked for
    std::string icon{};  // the window's icon: a picture in the asset folder (none when empty)
    // Begins the engine's messages on standard error ("<programName>: cannot open a window").
    std::string programName{};
    // The per-user data folder: $XDG_DATA_HOME/<storeFolder>/settings.json, else under
    // ~/.local/share; with no absolute folder in either, the settings live in memory.
    std::string storeFolder{};
    // Environment variables the engine reads are named <envPrefix>_...: <envPrefix>_URL_OPENER
    // names the program links are handed to instead of xdg-open.
    std::string envPrefix{};
    PageHooks pageHooks{};
};

class Application {
public:
    explicit Application(AppConfig config);
    virtual ~Application();
    static Application* instance();
    const AppConfig& config() const { return config_; }
    // The running game's configuration; empty names while no game has created its application.
    static const AppConfig& current();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Hands the link to the platform's opener; the result only says whether it could be started.
    bool openURL(const std::string& url);
    // The web page to open for a link that only an installed app understands (a page has none
    // to hand it to); other links are their own page.
    virtual std::string webPage(const std::string& link) const { return link; }

    // Ends the game: writes the trace's exit event, then takes the platform's way out. A desktop
    // or headless run ends the process at once with the status and nothing after the call runs;
    // a page cannot end itself, so there the call stops the frame loop, shows a goodbye state
    // and returns.
    static void quit(int status);

private:
    AppConfig config_;
};

// How links are opened: recorded only (headless), the desktop opener, or a new browser tab.
using UrlOpener = std::function<bool(const std::string&)>;
void setUrlOpener(UrlOpener opener);
// Starts xdg-open with the link as its one argument (no shell); false when it cannot be started.
bool openWithSystemOpener(const std::string& url);

// The platform's way out, called by quit after the exit event. The default flushes the trace
// and ends the process; the window adds the release of its window and devices first.
using QuitHandler = std::function<void(int status)>;
void setQuitHandler(QuitHandler handler);
// The default: closes the trace (a trace that could not be written turns status 0 into 1), lets
// the platform release what it holds, and ends the process.
[[noreturn]] void endProcess(int status, const std::function<void()>& release = {});

}  // namespace eng

// The application object: the life-cycle operations a game overrides, the URL opener and the
// way out of the process. The shell creates the window or the headless runner and calls these.
#pragma once

#include <functional>
#include <string>

namespace eng {

class Application {
public:
    Application();
    virtual ~Application();
    static Application* instance();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Hands the link to the system's opener; the result only says whether it could be started.
    bool openURL(const std::string& url);

    // Ends the process now with the status, after the trace is written out.
    [[noreturn]] static void exitProcess(int status);
};

// How links are opened: recorded only (headless) or by the desktop opener.
using UrlOpener = std::function<bool(const std::string&)>;
void setUrlOpener(UrlOpener opener);
// Starts xdg-open with the link as its one argument (no shell); false when it cannot be started.
bool openWithSystemOpener(const std::string& url);

// Called right before the process ends, for the shell to release its window and devices.
void setExitHook(std::function<void()> hook);

}  // namespace eng

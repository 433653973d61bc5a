#include "engine/runtime/application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <vector>

#include "engine/diag/log.h"
#include "engine/diag/trace.h"
#include "engine/store/settings.h"

extern char** environ;

namespace eng {
namespace {
Application* running = nullptr;
UrlOpener& opener() {
    static UrlOpener fn;
    return fn;
}
QuitHandler& quitHandler() {
    static QuitHandler fn;
    return fn;
}
}  // namespace

Application::Application(AppConfig config) : config_(std::move(config)) {
    running = this;
    setProgramName(config_.programName);
}
Application::~Application() {
    if (running == this) running = nullptr;
}
Application* Application::instance() {
    return running;
}
const AppConfig& Application::current() {
    static const AppConfig none{};
    return running ? running->config() : none;
}

bool Application::openURL(const std::string& url) {
    Trace::instance().emit("url", {{"url", url}});
    return opener() ? opener()(url) : true;
}

void Application::quit(int status) {
    UserDefault::instance().flush();  // before the trace closes, so that a failed save is in it
    Trace::instance().emit("exit", {{"status", status}});
    if (quitHandler())
        quitHandler()(status);
    else
        endProcess(status);
}

void endProcess(int status, const std::function<void()>& release) {
    // A run whose trace or screenshots could not be written has failed, whatever the game did.
    if (!Trace::instance().close() && status == 0) status = 1;
    if (release) release();
    std::exit(status);
}

void setUrlOpener(UrlOpener fn) {
    opener() = std::move(fn);
}
void setQuitHandler(QuitHandler handler) {
    quitHandler() = std::move(handler);
}

bool openWithSystemOpener(const std::string& url) {
    // An argument vector, never a shell: the link is data, whatever characters it holds.
    // <envPrefix>_URL_OPENER names another program to hand links to (tests point it at a
    // recorder, so no test ever starts a browser).
    const std::string& prefix = Application::current().envPrefix;
    const char* chosen = prefix.empty() ? nullptr : std::getenv((prefix + "_URL_OPENER").c_str());
    std::string prog = chosen && *chosen ? chosen : "xdg-open";
    std::string arg = url;
    char* argv[] = {prog.data(), arg.data(), nullptr};
    // Reap openers started earlier that have finished, so none stays behind as a zombie.
    static std::vector<pid_t> started;
    std::erase_if(started, [](pid_t p) {
        int status = 0;
        return waitpid(p, &status, WNOHANG) != 0;
    });
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        warning("cannot open links: " + prog + " is not available");
        return false;
    }
    started.push_back(pid);
    return true;
}

}  // namespace eng

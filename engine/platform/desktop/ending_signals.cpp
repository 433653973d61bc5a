#include "engine/platform/desktop/ending_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

#include "engine/store/settings.h"

namespace eng {
namespace {

constexpr int kSignals[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGTERM, SIGPIPE, SIGUSR1, SIGUSR2,
                            SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPWR};

std::atomic<int> caught{0};
int wakeWrite = -1;
// The watcher's end of the pipe and its grace time, kept until it starts.
int watcherRead = -1;
double watcherGrace = kEndingSignalGrace;
// Who ends the process: nobody yet, the game's own way out, or the watcher.
enum Owner { Nobody, WayOut, Watcher };
std::atomic<int> owner{Nobody};

void onSignal(int sig) {
    int saved = errno;
    int none = 0;
    caught.compare_exchange_strong(none, sig);
    unsigned char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(wakeWrite, &byte, 1);
    errno = saved;
}

// Waits for the first signal, then for the loop to end the game within the grace time; a game
// still running then (or at a second signal) is ended here, once the settings are on disk.
void watch(int wakeRead, double grace) {
    unsigned char byte;
    while (::read(wakeRead, &byte, 1) != 1) {
    }
    pollfd again{wakeRead, POLLIN, 0};
    while (::poll(&again, 1, int(grace * 1000)) < 0 && errno == EINTR) {
    }
    int none = Nobody;
    if (owner.compare_exchange_strong(none, Watcher)) {
        UserDefault::instance().waitForSaves();
    } else {
        // The game is on its way out, its settings saved: only a second signal cuts it short.
        while (::read(wakeRead, &byte, 1) != 1) {
        }
    }
    int sig = caught.load();
    ::signal(sig, SIG_DFL);
    ::raise(sig);
    ::_exit(128 + sig);
}

}  // namespace

void catchEndingSignals(double graceSeconds, bool watchNow) {
    static bool installed = false;
    if (installed) return;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    installed = true;
    watcherRead = fds[0], wakeWrite = fds[1];
    watcherGrace = graceSeconds;
    ::fcntl(wakeWrite, F_SETFL, O_NONBLOCK);
    if (watchNow) watchEndingSignals();
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : kSignals) ::sigaction(sig, &action, nullptr);
}

void watchEndingSignals() {
    static bool started = false;
    if (started || watcherRead < 0) return;
    started = true;
    std::thread(watch, watcherRead, watcherGrace).detach();
}

int endingSignal() {
    return caught.load();
}

void claimEnding() {
    int none = Nobody;
    if (owner.compare_exchange_strong(none, WayOut) || none == WayOut) return;
    for (;;) ::pause();
}

}  // namespace eng

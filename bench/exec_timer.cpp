// Times a whole process from its exec to its first frame on the screen:
//   exec_timer COMMAND [ARGS...]
// reads the monotonic clock, starts the command with PIZZA_FIRST_FRAME_STAMP naming a fresh file,
// waits until the program has written its clock there at its first present (the game's window
// loop and bench/bare_window do), prints the milliseconds between the two, then ends the program
// with SIGTERM (a quit to SDL), or SIGKILL if it has not ended 2 s later.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

extern char** environ;

namespace {
long long nowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: exec_timer COMMAND [ARGS...]\n");
        return 2;
    }
    std::string path = (std::filesystem::temp_directory_path() / "pizza-stamp-XXXXXX").string();
    int fd = mkstemp(path.data());
    if (fd < 0) return 1;
    close(fd);
    const char* stamp = path.c_str();
    std::remove(stamp);
    setenv("PIZZA_FIRST_FRAME_STAMP", stamp, 1);
    pid_t pid = 0;
    long long start = nowNs();
    if (posix_spawnp(&pid, argv[1], nullptr, nullptr, argv + 1, environ) != 0) return 1;
    long long shown = 0;
    for (long long deadline = start + 60'000'000'000LL; nowNs() < deadline;) {
        std::ifstream in(stamp);
        if (in >> shown) break;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "exec_timer: %s ended before its first frame\n", argv[1]);
            return 1;
        }
        usleep(200);
    }
    // SDL turns SIGTERM into a quit; a program stuck before its event loop is killed.
    kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 2000 && waitpid(pid, &status, WNOHANG) != pid; ++i) usleep(1000);
    if (kill(pid, 0) == 0) kill(pid, SIGKILL), waitpid(pid, &status, 0);
    std::remove(stamp);
    if (!shown) return 1;
    std::printf("%.3f\n", double(shown - start) / 1e6);
    return 0;
}

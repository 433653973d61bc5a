// How late the machine wakes a thread that sleeps 10 ms, like the audio device's thread between
// buffers. A game's underrun is only the game's when this stays quiet meanwhile: on a machine
// whose CPU time runs out (a shared or throttled one), every thread wakes up late now and then,
// and an audio device runs dry however little the game does.
//   build/bench/wake_probe [SECONDS]      (default 90)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
    using Clock = std::chrono::steady_clock;
    double seconds = argc > 1 ? std::atof(argv[1]) : 90;
    auto start = Clock::now();
    double worst = 0;
    long late20 = 0, wakes = 0;
    while (std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
        auto before = Clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        double late = std::chrono::duration<double, std::milli>(Clock::now() - before).count() - 10;
        ++wakes;
        if (late > worst) worst = late;
        if (late > 20) {
            ++late20;
            std::printf("at %.1f s: woke %.1f ms late\n", std::chrono::duration<double>(before - start).count(), late);
        }
    }
    std::printf("%ld sleeps of 10 ms: worst %.1f ms late, %ld more than 20 ms late\n", wakes, worst, late20);
    return 0;
}

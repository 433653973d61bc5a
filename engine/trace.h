// The event trace: one JSON object per line, each stamped with the game clock.
// Headless play writes it for tests; a desktop run may write it too (--trace).
#pragma once

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

namespace eng {

class Trace {
public:
    static Trace& instance();

    // Takes a file name or "-" for standard output; an empty name turns the trace off.
    bool open(const std::string& path);
    void close();
    bool enabled() const { return out_ != nullptr; }

    // Adds "t" and "ev" in front of the given fields and writes the line.
    void emit(const char* ev, nlohmann::json fields = nlohmann::json::object());
    void flush();

    // Seconds of simulated time since start; the headless runner and the window loop advance it.
    double clock() const { return clock_; }
    void advanceClock(double dt) { clock_ += dt; }
    void resetClock() { clock_ = 0; }

private:
    std::FILE* out_ = nullptr;
    bool ownsFile_ = false;
    double clock_ = 0;
};

// Rounds to microseconds so that sums of frame steps read as the times a person would write.
double roundTime(double t);

}  // namespace eng

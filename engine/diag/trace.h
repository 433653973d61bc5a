// The event trace: one JSON object per line, each stamped with the game clock.
// Headless play writes it for tests; a desktop run may write it too (--trace).
#pragma once

#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace eng {

class Trace {
public:
    static Trace& instance();

    // Takes a file name or "-" for standard output; an empty name turns the trace off.
    bool open(const std::string& path);
    // Writes out what is left. False when any part of the trace, or any other file the run was
    // asked to write (see failedWrite), could not be written: such a run has failed.
    bool close();
    bool enabled() const { return out_ != nullptr; }
    // True from an open() with a name until close() or open(""): a trace was asked for, even if
    // it has failed since and is no longer written. A failed trace is never opened again by
    // itself, which would cut off what it holds and forget that it failed.
    bool requested() const { return requested_; }

    // Adds "t" and "ev" in front of the given fields and writes the line.
    void emit(const char* ev, nlohmann::json fields = nlohmann::json::object());
    // Sees every event as it is emitted, with or without a trace file (tests that play in process).
    using Observer = std::function<void(const char* ev, const nlohmann::json& fields)>;
    void setObserver(Observer observer) { observer_ = std::move(observer); }
    void flush();

    // A file the run was asked to write (a trace line, a screenshot) could not be written: says
    // so on standard error and makes close() report the failure.
    void failedWrite(const std::string& what, const std::string& why);

    // Seconds of simulated time since start; the headless runner and the window loop advance it.
    double clock() const { return clock_; }
    void advanceClock(double dt) { clock_ += dt; }
    void resetClock() { clock_ = 0; }

private:
    void checkStream();

    std::FILE* out_ = nullptr;
    Observer observer_;
    std::string path_;
    bool ownsFile_ = false;
    bool requested_ = false;
    bool failed_ = false;
    double clock_ = 0;
};

// Rounds to microseconds so that sums of frame steps read as the times a person would write.
double roundTime(double t);

}  // namespace eng

/*
 * Formats log lines and warnings for standard error and passes each one on to the trace as a "log"
 * or "warning" event. The echo switch silences only the standard-error copy, so the trace gets the
 * event either way.
 */
#include "engine/diag/log.h"

#include <cstdio>
#include <set>

#include "engine/diag/trace.h"

namespace eng {
namespace {
bool echo = true;
std::string programName;

const char* priorityName(LogPriority p) {
    switch (p) {
        case LogPriority::Verbose: return "verbose";
        case LogPriority::Debug: return "debug";
        case LogPriority::Info: return "info";
        case LogPriority::Warn: return "warn";
        case LogPriority::Error: return "error";
    }
    return "debug";
}
}  // namespace

std::string messagePrefix() {
    return programName.empty() ? std::string() : programName + ": ";
}
void setProgramName(const std::string& name) {
    programName = name;
}

void setLogEcho(bool on) {
    echo = on;
}

void platformLog(LogPriority priority, const std::string& tag, const std::string& text) {
    if (echo) std::fprintf(stderr, "%s/%s: %s\n", priorityName(priority), tag.c_str(), text.c_str());
    Trace::instance().emit("log", {{"priority", priorityName(priority)}, {"tag", tag}, {"text", text}});
}

void warning(const std::string& text) {
    // Keeps each text for the whole run; insert reports true only the first time. A text first
    // given while echo is off counts as seen and is not printed later.
    static std::set<std::string> seen;
    if (seen.insert(text).second) repeatableWarning(text);
}

void repeatableWarning(const std::string& text) {
    if (echo) std::fprintf(stderr, "warning: %s\n", text.c_str());
    Trace::instance().emit("warning", {{"text", text}});
}

}  // namespace eng

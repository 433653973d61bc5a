// The platform log (priority and tag) and the engine's warnings. Both go to standard error and the trace.
#pragma once

#include <string>

namespace eng {

enum class LogPriority { Verbose = 2, Debug = 3, Info = 4, Warn = 5, Error = 6 };

void platformLog(LogPriority priority, const std::string& tag, const std::string& text);

// A problem the game survives (a missing picture, no audio device). Printed once per distinct text.
void warning(const std::string& text);

// How the engine's own messages on standard error begin: the program name and ": ", or nothing
// while no program name is set. The application sets the one its AppConfig gives.
std::string messagePrefix();
void setProgramName(const std::string& name);
// The same, printed every time: for a problem that may come back after it was said (the caller
// limits how often).
void repeatableWarning(const std::string& text);

// Tests turn the standard-error copy off to keep their output readable.
void setLogEcho(bool on);

}  // namespace eng

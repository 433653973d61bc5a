// The pizza executable's command line, read one way on the desktop and in a page: the table of
// options, each value checked as it is read, and the usage text (the manual page names the same
// options, which a test keeps so).
#pragma once

#include <cstdio>
#include <string>

#include "engine/runtime/run_options.h"

// What the command line asks for: a run, or one of the answers that end at once.
struct Command {
    eng::RunOptions run;
    std::string checkDir;
    bool check = false, help = false, version = false;
};

void usage(std::FILE* out);

// What is done with an option the table does not have: refused (a person typed it), or skipped
// with a note (a page passes only the `--key value` pairs it checked, and one that an older
// build behind a newer link does not know is left out rather than leaving the page black).
enum class UnknownOption { Refuse, Skip };

// -1 to go on with `out`, else the exit status.
int parseArguments(int argc, char** argv, Command& out, UnknownOption unknown = UnknownOption::Refuse);

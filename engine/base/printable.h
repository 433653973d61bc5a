// Text from outside the program (file contents, names given on the command line) made fit for a
// message: control bytes and bytes that are not UTF-8 are written as \xNN and long text is cut,
// so a bad file can neither flood the terminal nor send it escape sequences.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

// About `limit` bytes of message (a character or escape more at most); a cut is marked with "..."
// and the text's full length.
std::string printable(std::string_view text, size_t limit = 60);

}  // namespace eng

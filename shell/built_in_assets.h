// The asset manifest and the words table as they were when the program was built
// (assets/manifest.txt and assets/words.tsv, written into it by the build): what the generator
// draws, what `pizza --check-assets` checks a folder against, and what the tests compare with.
#pragma once

#include <string>

#include "engine/assets/manifest.h"
#include "engine/assets/words.h"

namespace built_in {

const std::string& manifestText();
const std::string& wordsText();
// The table parsed; empty if it does not parse (the tests parse the same file, so such a table
// never ships).
const eng::WordTable& words();

}  // namespace built_in

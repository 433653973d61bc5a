// The words the pictures show, in every language the game is drawn in: one row a text, one column
// a language (assets/words.tsv). Shared by the generator, `pizza --check-assets` and the tests.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/manifest.h"

namespace tools {

struct WordTable {
    std::vector<std::string> languages;                    // column order; the first is the base language, English
    std::map<std::string, std::vector<std::string>> rows;  // key -> one text per language

    // The key's words in the language, or null when either is not in the table.
    const std::string* find(const std::string& key, const std::string& language) const;
};

// Every row must give every language a text; an error names the line.
bool parseWords(const std::string& text, WordTable& out, std::string& error);
// The table as it was when the program was built.
const WordTable& builtInWords();
// The keys of the words a picture shows (its text, text1, text2, label, title and line), empty
// for most.
std::vector<std::string> wordKeys(const AssetEntry& e);
inline bool isWorded(const AssetEntry& e) {
    return !wordKeys(e).empty();
}

}  // namespace tools

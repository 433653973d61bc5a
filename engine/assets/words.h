// The words table format: the words a game's pictures show, in every language they are drawn in,
// one row a text and one column a language, tab-separated. Read by the generator, the asset check
// and the tests.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/assets/manifest.h"

namespace eng {

struct WordTable {
    std::vector<std::string> languages;                    // column order; the first is the base language, English
    std::map<std::string, std::vector<std::string>> rows;  // key -> one text per language

    // The key's words in the language, or null when either is not in the table.
    const std::string* find(const std::string& key, const std::string& language) const;
};

// Every row must give every language a text; an error names the line.
bool parseWords(const std::string& text, WordTable& out, std::string& error);
// The keys of the words a picture shows (its text, text1, text2, label, title and line), empty
// for most.
std::vector<std::string> wordKeys(const AssetEntry& e);
inline bool isWorded(const AssetEntry& e) {
    return !wordKeys(e).empty();
}

}  // namespace eng

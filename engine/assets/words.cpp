/*
 * Turns the tab-separated words table into a WordTable and looks texts up in it. parseWords takes
 * the languages from the header, then checks each row against them, so the header must come before
 * the rows. It stops at the first error, leaving in `out` what it had already stored. find relies
 * on the row lengths checked there.
 */
#include "engine/assets/words.h"

#include <sstream>

namespace eng {

namespace {

// Empty cells are kept, so columns never shift: "a\t\tb" gives three cells, the middle one empty,
// and a trailing tab adds an empty last cell.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> cells;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        cells.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return cells;
        start = tab + 1;
    }
}

}  // namespace

const std::string* WordTable::find(const std::string& key, const std::string& language) const {
    auto row = rows.find(key);
    if (row == rows.end()) return nullptr;
    // The language's position in the header is also its index in the row; a table filled by hand
    // must keep both lists equally long.
    for (size_t i = 0; i < languages.size(); ++i)
        if (languages[i] == language) return &row->second[i];
    return nullptr;
}

bool parseWords(const std::string& text, WordTable& out, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    bool header = false;
    // Skipped blank and comment lines are counted too, so the number in an error matches the text.
    for (int number = 1; std::getline(lines, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();  // saved by a spreadsheet on Windows
        if (line.empty() || line[0] == '#') continue;
        auto where = [&] { return "words line " + std::to_string(number) + ": "; };
        std::vector<std::string> cells = splitTabs(line);
        if (!header) {
            if (cells.size() < 3 || cells[0] != "key" || cells[1] != "where") {
                error = where() + "expected the header: key, where, then one column a language";
                return false;
            }
            out.languages.assign(cells.begin() + 2, cells.end());
            header = true;
            continue;
        }
        if (cells.size() != out.languages.size() + 2) {
            error = where() + std::to_string(cells.size()) + " cells, expected " +
                    std::to_string(out.languages.size() + 2) + " (cells are separated by tabs)";
            return false;
        }
        // Cells 0 and 1 are the key and `where`, so language i - 2 belongs to cell i.
        for (size_t i = 2; i < cells.size(); ++i)
            if (cells[i].empty()) {
                error = where() + "no " + out.languages[i - 2] + " words for \"" + cells[0] + "\"";
                return false;
            }
        if (!out.rows.emplace(cells[0], std::vector<std::string>(cells.begin() + 2, cells.end())).second) {
            error = where() + "\"" + cells[0] + "\" is listed twice";
            return false;
        }
    }
    if (!header) error = "words: no header line";
    return header;
}

std::vector<std::string> wordKeys(const AssetEntry& e) {
    std::vector<std::string> keys;
    for (const char* param : {"text", "text1", "text2", "label", "title", "line"})
        if (std::string key = e.params.get(param); !key.empty()) keys.push_back(key);
    return keys;
}

}  // namespace eng

/*
 * Turns manifest text into asset entries, one line at a time, and stops at the first bad line with
 * its number in the error. readManifest() only loads the file and passes its text to
 * parseManifest(). Entries are appended to the caller's list, and those read before an error stay
 * in it.
 */
#include "engine/assets/manifest.h"

#include <fstream>
#include <set>
#include <sstream>

namespace eng {

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

double AssetParams::num(const std::string& key, double fallback) const {
    auto it = values.find(key);
    if (it == values.end()) return fallback;
    try {
        // Reads a leading number and ignores what follows, so "12px" gives 12; text with no
        // number, or one out of range, gives the fallback.
        return std::stod(it->second);
    } catch (...) {
        return fallback;
    }
}

bool parseManifest(const std::string& text, std::vector<AssetEntry>& out, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    std::set<std::string> seen;
    for (int number = 1; std::getline(lines, line); ++number) {
        // Only a line whose first character after spaces is '#' is a comment; a value such as
        // color=#fff keeps its '#'.
        if (auto hash = line.find('#'); hash != std::string::npos && (hash == 0 || line[hash - 1] == ' '))
            if (line.find_first_not_of(' ') == hash) line.clear();
        std::istringstream words(line);
        AssetEntry e;
        // Blank and comment lines end here but still count in the line number.
        if (!(words >> e.name)) continue;
        if (!(words >> e.width >> e.height >> e.drawer)) {
            error = "manifest line " + std::to_string(number) + ": expected NAME WIDTH HEIGHT DRAWER";
            return false;
        }
        if (!seen.insert(e.name).second) {
            error = "manifest line " + std::to_string(number) + ": " + e.name + " listed twice";
            return false;
        }
        // key=value pairs; a word without '=' continues the previous value (texts with spaces).
        std::string key;
        for (std::string w; words >> w;) {
            auto eq = w.find('=');
            // "text=Hello big world" is split at spaces and joined again as "Hello big world"; a
            // run of spaces becomes one. A key given twice keeps its later value.
            if (eq != std::string::npos && eq > 0) {
                key = w.substr(0, eq);
                e.params.values[key] = w.substr(eq + 1);
            } else if (!key.empty()) {
                e.params.values[key] += " " + w;
            }
        }
        out.push_back(std::move(e));
    }
    return true;
}

bool readManifest(const std::string& path, std::vector<AssetEntry>& out, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return parseManifest(text.str(), out, error);
}

}  // namespace eng

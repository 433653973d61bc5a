// The asset manifest format: one line per file a game names, with its pixel size, the drawer that
// makes it and that drawer's key=value parameters. Read by the generator, the asset check and the
// tests; the game itself names its files in code.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace eng {

struct AssetParams {
    std::map<std::string, std::string> values;
    std::string get(const std::string& key, const std::string& fallback = "") const {
        auto it = values.find(key);
        return it == values.end() ? fallback : it->second;
    }
    double num(const std::string& key, double fallback) const;
};

struct AssetEntry {
    std::string name;
    int width = 0, height = 0;  // 0 x 0 for sounds
    std::string drawer;
    AssetParams params;
    bool isSound() const { return drawer == "sound"; }
};

bool parseManifest(const std::string& text, std::vector<AssetEntry>& out, std::string& error);
bool readManifest(const std::string& path, std::vector<AssetEntry>& out, std::string& error);
bool endsWith(const std::string& s, const std::string& tail);

}  // namespace eng

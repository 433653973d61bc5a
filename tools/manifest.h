// The asset manifest: one line per file the game names, with its pixel size and how it is drawn.
// Shared by the generator, `pizza --check-assets` and the tests.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace tools {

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
// The manifest as it was when the program was built.
const std::string& builtInManifest();
bool endsWith(const std::string& s, const std::string& tail);

}  // namespace tools

// --check-assets DIR: compares a folder of pictures and sounds with the manifest the game was
// built with. Lists every missing file and every picture of the wrong pixel size.
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/manifest.h"

int checkAssets(const std::string& dir) {
    std::vector<tools::AssetEntry> entries;
    std::string error;
    if (!tools::parseManifest(tools::builtInManifest(), entries, error)) {
        std::fprintf(stderr, "pizza: %s\n", error.c_str());
        return 2;
    }
    int missing = 0, wrongSize = 0;
    for (const auto& e : entries) {
        std::string path = dir + "/" + e.name;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) {
            std::printf("missing: %s\n", e.name.c_str());
            ++missing;
            continue;
        }
        if (e.isSound()) continue;
        SDL_Surface* img = IMG_Load(path.c_str());
        if (!img) {
            std::printf("unreadable: %s\n", e.name.c_str());
            ++wrongSize;
            continue;
        }
        if (img->w != e.width || img->h != e.height) {
            std::printf("size: %s is %dx%d, expected %dx%d\n", e.name.c_str(), img->w, img->h, e.width, e.height);
            ++wrongSize;
        }
        SDL_FreeSurface(img);
    }
    std::printf("%zu files checked: %d missing, %d with the wrong size\n", entries.size(), missing, wrongSize);
    return missing ? 1 : 0;
}

// --check-assets DIR: compares a folder of pictures and sounds with the manifest the game was
// built with. Every picture and every sound is decoded as the game would, and every picture with
// words again in each language's folder (DIR/de/, DIR/ja/, ... as the words table lists them);
// each file that is missing, cannot be decoded or has the wrong pixel size is named with what is
// wrong with it.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/picture_header.h"
#include "engine/printable.h"
#include "engine/sdl_handles.h"
#include "tools/manifest.h"
#include "tools/words.h"

namespace {

// One line of the report: what is wrong, the file, and the detail.
std::string fault(const char* kind, const std::string& name, const std::string& detail) {
    return std::string(kind) + ": " + name + " " + detail;
}

// Empty when the picture decodes to the size the manifest gives, else what is wrong.
std::string checkPicture(const std::string& path, const tools::AssetEntry& e) {
    if (std::string problem = eng::pictureSizeProblem(path); !problem.empty())
        return fault("cannot decode", e.name, "(" + problem + ")");
    eng::SurfacePtr img(IMG_Load(path.c_str()));
    if (!img) return fault("cannot decode", e.name, "(" + eng::printable(IMG_GetError(), 100) + ")");
    std::string wrong;
    if (img->w != e.width || img->h != e.height)
        wrong = fault("wrong size", e.name,
                      "is " + std::to_string(img->w) + "x" + std::to_string(img->h) + ", expected " +
                          std::to_string(e.width) + "x" + std::to_string(e.height));
    return wrong;
}

// Decodes the whole sound (as the game does for effects) into the format of a silent device.
std::string checkSound(const std::string& path, const tools::AssetEntry& e, bool audioOpen) {
    if (!audioOpen)
        return fault("cannot decode", e.name, "(no audio decoder: " + eng::printable(Mix_GetError(), 100) + ")");
    std::unique_ptr<Mix_Chunk, decltype(&Mix_FreeChunk)> chunk(Mix_LoadWAV(path.c_str()), Mix_FreeChunk);
    if (!chunk) return fault("cannot decode", e.name, "(" + eng::printable(Mix_GetError(), 100) + ")");
    bool empty = chunk->alen == 0;
    return empty ? fault("cannot decode", e.name, "(no sound in it)") : "";
}

}  // namespace

int checkAssets(const std::string& dir) {
    std::vector<tools::AssetEntry> entries;
    std::string error;
    if (!tools::parseManifest(tools::builtInManifest(), entries, error)) {
        std::fprintf(stderr, "pizza: %s\n", error.c_str());
        return 2;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        std::fprintf(stderr, "pizza: --check-assets: %s is not a folder\n", eng::printable(dir, 200).c_str());
        return 2;
    }
    // A device that plays nothing is enough to decode into.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    bool audioOpen = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && (Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) != 0 &&
                     Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
    // The base folder holds everything; each other language's folder the pictures with words.
    struct File {
        const tools::AssetEntry* entry;
        std::string name;  // as reported: "de/p5_text.png"
    };
    std::vector<File> files;
    for (const auto& e : entries) files.push_back({&e, e.name});
    const std::vector<std::string>& languages = tools::builtInWords().languages;
    for (size_t l = 1; l < languages.size(); ++l)
        for (const auto& e : entries)
            if (tools::isWorded(e)) files.push_back({&e, languages[l] + "/" + e.name});
    int missing = 0, bad = 0;
    for (const File& f : files) {
        std::string path = dir + "/" + f.name;
        if (!std::filesystem::is_regular_file(path, ec)) {
            std::printf("missing: %s\n", f.name.c_str());
            ++missing;
            continue;
        }
        tools::AssetEntry e = *f.entry;
        e.name = f.name;
        std::string wrong = e.isSound() ? checkSound(path, e, audioOpen) : checkPicture(path, e);
        if (!wrong.empty()) {
            std::printf("%s\n", wrong.c_str());
            ++bad;
        }
    }
    if (audioOpen) Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    std::printf("%zu files checked: %d missing, %d that cannot be used\n", files.size(), missing, bad);
    return missing || bad ? 1 : 0;
}

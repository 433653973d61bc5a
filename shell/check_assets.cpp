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

#include "built_in_assets.h"
#include "engine/assets/manifest.h"
#include "engine/assets/picture_header.h"
#include "engine/assets/sdl_handles.h"
#include "engine/assets/words.h"
#include "engine/audio/mixer_library.h"
#include "engine/audio/sound_file.h"
#include "engine/base/printable.h"

namespace {

// One line of the report: what is wrong, the file, and the detail. Appended, not added to
// literals: GCC 12 warns of an overlap in the inlined inserts.
std::string fault(const char* kind, const std::string& name, const std::string& detail) {
    std::string line = kind;
    line.append(": ").append(name).append(" ").append(detail);
    return line;
}

// "is cut short" reads "(cut short)" after the name.
std::string inParens(const std::string& problem) {
    std::string text = "(";
    text.append(problem.starts_with("is ") ? problem.substr(3) : problem).append(")");
    return text;
}

// Empty when the picture decodes to the size the manifest gives, else what is wrong.
std::string checkPicture(const std::string& path, const eng::AssetEntry& e) {
    eng::DecodedPicture picture = eng::decodePicture(path);
    if (!picture.surface) return fault("cannot decode", e.name, inParens(picture.problem));
    SDL_Surface* img = picture.surface.get();
    std::string wrong;
    if (img->w != e.width || img->h != e.height)
        wrong = fault("wrong size", e.name,
                      "is " + std::to_string(img->w) + "x" + std::to_string(img->h) + ", expected " +
                          std::to_string(e.width) + "x" + std::to_string(e.height));
    return wrong;
}

// Decodes the whole sound (as the game does, music and effects alike) into the format of a
// silent device, after the checks the game makes first. The tune is the music; the rest are effects.
std::string checkSound(const std::string& path, const eng::AssetEntry& e, bool audioOpen) {
    bool music = e.params.get("kind") == "tune";
    eng::SoundFile file = eng::readSoundFile(path, music ? eng::kMaxMusicSeconds : eng::kMaxEffectSeconds);
    if (!file.problem.empty()) return fault("cannot decode", e.name, inParens(file.problem));
    if (!audioOpen)
        return fault("cannot decode", e.name, inParens("no audio decoder: " + eng::printable(SDL_GetError(), 100)));
    SDL_RWops* in = SDL_RWFromConstMem(file.bytes.data(), int(file.bytes.size()));
    const eng::MixerLibrary& mix = eng::mixer();
    std::unique_ptr<Mix_Chunk, decltype(mix.FreeChunk)> chunk(mix.LoadWAV_RW(in, 1), mix.FreeChunk);
    if (!chunk) return fault("cannot decode", e.name, inParens(eng::printable(SDL_GetError(), 100)));
    bool empty = chunk->alen == 0;
    return empty ? fault("cannot decode", e.name, inParens("no sound in it")) : "";
}

}  // namespace

int checkAssets(const std::string& dir) {
    std::vector<eng::AssetEntry> entries;
    std::string error;
    if (!eng::parseManifest(built_in::manifestText(), entries, error)) {
        std::fprintf(stderr, "pizza: %s\n", error.c_str());
        return 2;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        std::fprintf(stderr, "pizza: --check-assets: %s is not a folder\n", eng::printable(dir, 200).c_str());
        return 2;
    }
    // SDL would take Ctrl-C and SIGTERM for a quit event that no one here reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A device that plays nothing is enough to decode into.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    std::string noMixer;
    const eng::MixerLibrary* mix = eng::mixerLibrary(&noMixer);
    if (!mix) SDL_SetError("%s", noMixer.c_str());
    bool audioOpen = mix && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && (mix->Init(MIX_INIT_MP3) & MIX_INIT_MP3) != 0 &&
                     mix->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
    // The base folder holds everything; each other language's folder the pictures with words.
    struct File {
        const eng::AssetEntry* entry;
        std::string name;  // as reported: "de/p5_text.png"
    };
    std::vector<File> files;
    for (const auto& e : entries) files.push_back({&e, e.name});
    const std::vector<std::string>& languages = built_in::words().languages;
    for (size_t l = 1; l < languages.size(); ++l)
        for (const auto& e : entries)
            if (eng::isWorded(e)) files.push_back({&e, languages[l] + "/" + e.name});
    int missing = 0, bad = 0;
    for (const File& f : files) {
        std::string path = dir + "/" + f.name;
        // Anything else under the name (a folder, a FIFO) is named for what it is by the checks.
        if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
            std::printf("missing: %s\n", f.name.c_str());
            ++missing;
            continue;
        }
        eng::AssetEntry e = *f.entry;
        e.name = f.name;
        std::string wrong = e.isSound() ? checkSound(path, e, audioOpen) : checkPicture(path, e);
        if (!wrong.empty()) {
            std::printf("%s\n", wrong.c_str());
            ++bad;
        }
    }
    if (audioOpen) mix->CloseAudio();
    if (mix) mix->Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    std::printf("%zu files checked: %d missing, %d that cannot be used\n", files.size(), missing, bad);
    return missing || bad ? 1 : 0;
}

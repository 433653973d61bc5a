/*
 * Loads the SDL_mixer library at run time and fills one process-wide table with its functions. A
 * load runs under the lock, at most once for each name set, and its outcome, good or bad, is kept
 * for later callers. mixerLibraryReady() starts that load on a thread of its own and never waits
 * for it, while mixerLibrary() waits or loads by itself. mixer() hands out the table unchecked, so
 * a successful mixerLibrary() must come first.
 */
#include "engine/audio/mixer_library.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>

namespace eng {
namespace {

struct Loaded {
    std::mutex lock;
    std::string name = kMixerSoname;
    std::atomic<bool> tried{false};  // set once a load has ended, either way
    bool ok = false;
    std::string problem;
    MixerLibrary functions{};
};

Loaded& loaded() {
    static auto* state = new Loaded;  // never destroyed: the mixer's thread may call in at exit
    return *state;
}

template <class F>
bool find(void* library, const char* name, F& out, std::string& problem) {
    // The member's own type F gives the cast its signature, so a member declared wrongly still
    // compiles.
    out = reinterpret_cast<F>(dlsym(library, name));
    if (!out && problem.empty()) problem = std::string(name) + " is missing from it";
    return out != nullptr;
}

bool load(Loaded& l) {
    // Its own symbols stay its own: nothing loaded later binds to them by chance.
    void* library = dlopen(l.name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        l.problem = why ? why : "cannot be loaded";
        return false;
    }
    // Filled aside, so a failed load leaves the shared table as it was.
    MixerLibrary f{};
    std::string p;
    // With & instead of && every lookup runs, whatever failed before; p keeps one missing name, as
    // in "Mix_Volume is missing from it".
    bool all =
        find(library, "Mix_Init", f.Init, p) & find(library, "Mix_Quit", f.Quit, p) &
        find(library, "Mix_OpenAudio", f.OpenAudio, p) & find(library, "Mix_CloseAudio", f.CloseAudio, p) &
        find(library, "Mix_QuerySpec", f.QuerySpec, p) & find(library, "Mix_AllocateChannels", f.AllocateChannels, p) &
        find(library, "Mix_ReserveChannels", f.ReserveChannels, p) & find(library, "Mix_SetPostMix", f.SetPostMix, p) &
        find(library, "Mix_LoadWAV_RW", f.LoadWAV_RW, p) & find(library, "Mix_QuickLoad_RAW", f.QuickLoad_RAW, p) &
        find(library, "Mix_FreeChunk", f.FreeChunk, p) & find(library, "Mix_PlayChannel", f.PlayChannel, p) &
        find(library, "Mix_HaltChannel", f.HaltChannel, p) & find(library, "Mix_Playing", f.Playing, p) &
        find(library, "Mix_GetChunk", f.GetChunk, p) & find(library, "Mix_Volume", f.Volume, p) &
        find(library, "Mix_VolumeChunk", f.VolumeChunk, p) & find(library, "Mix_SetPanning", f.SetPanning, p);
    if (!all) {
        l.problem = l.name + ": " + p;
        dlclose(library);
        return false;
    }
    // The library stays open from here on, since these pointers lead into it.
    l.functions = f;
    return true;
}

}  // namespace

const MixerLibrary* mixerLibrary(std::string* problem) {
    Loaded& l = loaded();
    std::lock_guard<std::mutex> hold(l.lock);
    // tried is set last: mixerLibraryReady() reads it without the lock.
    if (!l.tried) l.ok = load(l), l.tried = true;
    if (!l.ok && problem) *problem = l.problem;
    return l.ok ? &l.functions : nullptr;
}

bool mixerLibraryReady() {
    Loaded& l = loaded();
    static std::once_flag started;
    std::call_once(started, [] {
        try {
            std::thread([] { mixerLibrary(); }).detach();
        } catch (const std::system_error&) {
            // No thread: the library is loaded where it is first needed.
        }
    });
    return l.tried;
}

// Takes no lock; before a first successful load every pointer in it is null.
const MixerLibrary& mixer() {
    return loaded().functions;
}

void setMixerLibraryName(const std::string& name) {
    Loaded& l = loaded();
    std::lock_guard<std::mutex> hold(l.lock);
    l.name = name;
    // Makes the next mixerLibrary() load again; the table keeps its old functions until that
    // succeeds.
    l.tried = false, l.ok = false;
    l.problem.clear();
}

}  // namespace eng

// SDL_mixer's functions, taken from the library when sound is first opened instead of with the
// program: its decoders bring a few dozen libraries (synthesisers, sound servers, their
// dependencies), whose loading and start-up a window's first frame would otherwise wait for. The
// desktop loads it by its soname, as the dynamic linker would have at start-up; a page has it
// linked in.
#pragma once

#include <SDL_mixer.h>

#include <string>

namespace eng {

struct MixerLibrary {
    decltype(&::Mix_Init) Init;
    decltype(&::Mix_Quit) Quit;
    decltype(&::Mix_OpenAudio) OpenAudio;
    decltype(&::Mix_CloseAudio) CloseAudio;
    decltype(&::Mix_QuerySpec) QuerySpec;
    decltype(&::Mix_AllocateChannels) AllocateChannels;
    decltype(&::Mix_ReserveChannels) ReserveChannels;
    decltype(&::Mix_SetPostMix) SetPostMix;
    decltype(&::Mix_LoadWAV_RW) LoadWAV_RW;
    decltype(&::Mix_QuickLoad_RAW) QuickLoad_RAW;
    decltype(&::Mix_FreeChunk) FreeChunk;
    decltype(&::Mix_PlayChannel) PlayChannel;
    decltype(&::Mix_HaltChannel) HaltChannel;
    decltype(&::Mix_Playing) Playing;
    decltype(&::Mix_GetChunk) GetChunk;
    decltype(&::Mix_Volume) Volume;
    decltype(&::Mix_VolumeChunk) VolumeChunk;
    decltype(&::Mix_SetPanning) SetPanning;
};

// The library the desktop loads: the one the game is built against.
inline constexpr const char* kMixerSoname = "libSDL2_mixer-2.0.so.0";

// The functions, the library loaded at the first call (on any thread; once): null when it cannot
// be loaded or lacks one of them, `problem` then saying why.
const MixerLibrary* mixerLibrary(std::string* problem = nullptr);
// Starts loading the library on a thread of its own (at the first call) and says whether that is
// done: true once mixerLibrary() would not wait for it.
bool mixerLibraryReady();
// The same, for code that runs only once mixerLibrary() has given them (a chunk's deleter, the
// mixer's own thread).
const MixerLibrary& mixer();

// Tests: load the library from this file name from now on (the soname by default), as if it were
// the first call.
void setMixerLibraryName(const std::string& name);

}  // namespace eng

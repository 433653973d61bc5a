// SDL_mixer linked into the program (the page's build, which links it statically): its functions
// are there from the start, and there is no library file to name.
#include "engine/audio/mixer_library.h"

namespace eng {
namespace {
const MixerLibrary linked{&::Mix_Init,
                          &::Mix_Quit,
                          &::Mix_OpenAudio,
                          &::Mix_CloseAudio,
                          &::Mix_QuerySpec,
                          &::Mix_AllocateChannels,
                          &::Mix_ReserveChannels,
                          &::Mix_SetPostMix,
                          &::Mix_LoadWAV_RW,
                          &::Mix_QuickLoad_RAW,
                          &::Mix_FreeChunk,
                          &::Mix_PlayChannel,
                          &::Mix_HaltChannel,
                          &::Mix_Playing,
                          &::Mix_GetChunk,
                          &::Mix_Volume,
                          &::Mix_VolumeChunk,
                          &::Mix_SetPanning};
}  // namespace

const MixerLibrary* mixerLibrary(std::string*) {
    return &linked;
}

bool mixerLibraryReady() {
    return true;
}

const MixerLibrary& mixer() {
    return linked;
}

void setMixerLibraryName(const std::string&) {}

}  // namespace eng

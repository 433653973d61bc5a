// libFuzzer target: a sound file's bytes as the game loads them: measured first (sound_file.h),
// then decoded by SDL_mixer into a silent device's format only when the measure allows it.
// Whatever the bytes, nothing crashes or hangs, and what decodes is no longer than measured.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/sound_file.h"

namespace {
bool audioOpen = false;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    audioOpen = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
    Mix_Init(MIX_INIT_MP3);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::SoundLayout layout = eng::inspectSound(data, size, eng::kMaxEffectSeconds);
    if (!layout.problem.empty() || !audioOpen) return 0;
    if (layout.seconds > eng::kMaxEffectSeconds) __builtin_trap();
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(data + layout.start, int(layout.end - layout.start)), 1);
    if (!chunk) return 0;
    // 44.1 kHz, two channels of 16 bits; a second more for a resampler's rounding.
    double decoded = double(chunk->alen) / (44100.0 * 4);
    if (decoded > layout.seconds + 1) __builtin_trap();
    Mix_FreeChunk(chunk);
    return 0;
}

// libFuzzer target: a sound file's bytes as the game loads them: measured first (sound_file.h),
// then, only when the measure allows it, decoded into a silent device's format by SDL_mixer (as
// the web build decodes them) and, an MP3, by mpg123 beside it (as the desktop does). Whatever the
// bytes, nothing crashes or hangs, and what decodes is no longer than measured.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/mp3_decode.h"
#include "engine/audio/sound_file.h"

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
    const uint8_t* bytes = data + layout.start;
    const size_t length = layout.end - layout.start;
    // 44.1 kHz, two channels of 16 bits; a second more for a resampler's rounding.
    auto tooLong = [&](size_t decodedBytes) { return double(decodedBytes) / (44100.0 * 4) > layout.seconds + 1; };
    if (Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes, int(length)), 1)) {
        if (tooLong(chunk->alen)) __builtin_trap();
        Mix_FreeChunk(chunk);
    }
    if (length >= 4 && std::memcmp(bytes, "RIFF", 4) != 0) {
        std::string problem;
        std::vector<uint8_t> pcm =
            eng::decodeMp3(bytes, length, {44100, AUDIO_S16SYS, 2}, eng::kMaxEffectSeconds, problem);
        if (tooLong(pcm.size()) || pcm.empty() == problem.empty()) __builtin_trap();
    }
    return 0;
}

// The SDL_mixer backend: music on the music channel, effects on mixing channels, each decoded
// file kept for reuse. Pitch other than 1 is not resampled (the game only uses 1).
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/audio.h"
#include "engine/log.h"

namespace eng {
namespace {

// Owns the loaded chunks and music, keyed by path, until destruction; makeMixerBackend must have
// opened the device first.
class MixerBackend : public AudioBackend {
public:
    ~MixerBackend() override {
        // Playback stops before anything is freed, so no channel still reads a freed sound; the
        // closing calls then undo makeMixerBackend in reverse.
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& [p, c] : chunks_) Mix_FreeChunk(c);
        for (auto& [p, m] : music_) Mix_FreeMusic(m);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void playMusic(const std::string& path, bool loop) override {
        Mix_Music* m = music(path);
        // Mix_PlayMusic counts plays, so 1 is once; Mix_PlayChannel below counts repeats, so there
        // 0 is once.
        if (m) Mix_PlayMusic(m, loop ? -1 : 1);
    }
    void stopMusic() override { Mix_HaltMusic(); }

    int playEffect(const std::string& path, bool loop, float, float pan, float gain) override {
        Mix_Chunk* c = chunk(path);
        if (!c) return -1;
        // Takes a free channel; with all 16 busy the effect is dropped and -1 returned.
        int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
        if (channel < 0) return -1;
        Mix_Volume(channel, int(std::clamp(gain, 0.f, 1.f) * MIX_MAX_VOLUME));
        // Pan -1, 0 and 1 give right 0, 128 and 255, and left takes the rest of 255: 255, 127 and
        // 0.
        int right = int(std::lround((std::clamp(pan, -1.f, 1.f) + 1) * 127.5f));
        Mix_SetPanning(channel, Uint8(255 - right), Uint8(right));
        return channel;
    }
    void stopAllEffects() override { Mix_HaltChannel(-1); }

private:
    Mix_Chunk* chunk(const std::string& path) {
        if (auto it = chunks_.find(path); it != chunks_.end()) return it->second;
        Mix_Chunk* c = Mix_LoadWAV(path.c_str());
        if (!c) warning("cannot play sound " + path + ": " + Mix_GetError());
        // A failed load is stored as null too, so the file is not tried again and the warning
        // comes once.
        chunks_[path] = c;
        return c;
    }
    Mix_Music* music(const std::string& path) {
        if (auto it = music_.find(path); it != music_.end()) return it->second;
        Mix_Music* m = Mix_LoadMUS(path.c_str());
        if (!m) warning("cannot play music " + path + ": " + Mix_GetError());
        music_[path] = m;
        return m;
    }
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::unordered_map<std::string, Mix_Music*> music_;
};

}  // namespace

// Null when the audio subsystem or the device cannot be had; a missing MP3 decoder only warns, and
// the setup goes on.
std::unique_ptr<AudioBackend> makeMixerBackend() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        warning(std::string("no audio: ") + SDL_GetError());
        return nullptr;
    }
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) warning(std::string("no MP3 decoder: ") + Mix_GetError());
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        warning(std::string("no audio device: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(16);
    return std::make_unique<MixerBackend>();
}

}  // namespace eng

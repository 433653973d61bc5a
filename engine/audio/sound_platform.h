// What a platform without threads of its own gives the mixer: a page has the browser decode its
// sounds off the page's thread, and mixes between its frames, so it asks for a longer device
// buffer. Without one (the default) the mixer decodes on threads of its own, MP3s beside
// SDL_mixer (mp3_decode.h).
#pragma once

#include <cstdint>

namespace eng {

class SoundPlatform {
public:
    virtual ~SoundPlatform() = default;
    // The audio device's buffer, in frames at the mixer's rate.
    virtual int bufferFrames() const = 0;
    // Starts decoding a file's bytes at the mixer's rate: the job, or 0 when it cannot start.
    virtual int startDecode(const uint8_t* bytes, int size, int rate) = 0;
    // The decoded length in frames once the job is done: 0 before, -1 when it cannot be decoded.
    virtual long decodedLength(int job) = 0;
    // Copies `count` frames from frame `from` on as 16-bit samples, `channels` a frame (as SDL
    // converts).
    virtual void copyDecoded(int job, int16_t* out, int channels, int from, int count) = 0;
    virtual void endDecode(int job) = 0;

    // A platform whose output plays a queue the mixer fills ahead counts its own underruns (the
    // times of the mixer's passes do not tell them): true, with the count and how long, in
    // seconds, it was dry the last time.
    virtual bool underruns(long& count, double& lastDry) const = 0;
    // How long what is queued ahead of the mix being made plays for: a sound mixed now is heard
    // that much later.
    virtual double queuedSeconds() const = 0;
};

// Set by the platform before the audio device opens, kept for the whole process.
void setSoundPlatform(SoundPlatform* platform);
SoundPlatform* soundPlatform();

}  // namespace eng

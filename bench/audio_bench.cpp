// Audio figures: for every shipped MP3, where its first real sample lies and how long a loop
// lasts as each kind of decoder gives it, before and after the gapless cut; then how long an
// effect waits from the call to the mixer's pass that mixes it, at the old and the new buffer.
//
//   audio_bench ASSETS_DIR   (SDL_AUDIODRIVER=dummy where there is no sound card)
#include <SDL.h>
#include <SDL_mixer.h>
#include <mpg123.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_gapless.h"
#include "harness/mpg123_decode.h"

namespace {

std::vector<uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Where `exact` (the encoder's input, as a trimming decoder gives it) starts inside `raw`: the
// shift that matches them best over their first 4,000 samples.
long offsetOf(const std::vector<int16_t>& exact, const std::vector<int16_t>& raw) {
    long best = -1;
    double bestError = 1e300;
    size_t window = std::min<size_t>(4000, exact.size());
    for (long o = 0; o < 4000 && size_t(o) + window <= raw.size(); ++o) {
        double e = 0;
        for (size_t k = 0; k < window; ++k) e += std::abs(int(raw[size_t(o) + k]) - int(exact[k]));
        if (e < bestError) bestError = e, best = o;
    }
    return best;
}

void seams(const std::string& dir) {
    const char* names[] = {"m_bg.mp3",      "m_pouring.mp3", "m_mixture.mp3", "m_oven_1.mp3",    "m_click.mp3",
                           "m_sparkle.mp3", "m_eating.mp3",  "m_overoff.mp3", "m_doorclosed.mp3"};
    std::printf(
        "Milliseconds at 44.1 kHz. late: the first real sample's place in the decoder's output;\n"
        "seam: samples more than the encoder's input, a hole at every turn of a loop.\n");
    std::printf("%-17s %-36s %8s %8s | %9s %9s\n", "file", "decoder", "late", "seam", "cut late", "cut seam");
    for (const char* name : names) {
        std::vector<uint8_t> mp3 = readAll(dir + "/" + name);
        auto tag = eng::readLameTag(mp3.data(), mp3.size());
        if (!tag) {
            std::printf("%-17s no LAME tag\n", name);
            continue;
        }
        std::vector<int16_t> exact = decodeWithMpg123(mp3, 44100, 1, Decoder::trims);  // the files are mono
        struct Way {
            const char* name;
            Decoder how;
        } ways[] = {{"mpg123 gapless (desktop SDL_mixer)", Decoder::trims},
                    {"raw, tag frame skipped", Decoder::raw},
                    {"raw, tag frame as audio (as dr_mp3)", Decoder::rawWithTagFrame}};
        for (const Way& w : ways) {
            std::vector<int16_t> out = decodeWithMpg123(mp3, 44100, 1, w.how);
            long late = offsetOf(exact, out);
            eng::SampleSpan span = eng::gaplessSpan(*tag, out.size(), 44100);
            double seam = double(out.size()) - double(tag->length());
            double cutLate = double(span.start) - double(late), cutSeam = double(span.length) - double(tag->length());
            std::printf("%-17s %-36s %8.2f %8.2f | %9.2f %9.2f\n", name, w.name, double(late) / 44.1, seam / 44.1,
                        cutLate / 44.1, cutSeam / 44.1);
        }
    }
}

std::atomic<Uint64> asked{0};
std::vector<double> waits;

void SDLCALL afterMix(void*, Uint8*, int) {
    if (Uint64 a = asked.exchange(0))
        waits.push_back(double(SDL_GetPerformanceCounter() - a) / double(SDL_GetPerformanceFrequency()));
}

// Plays the click `n` times at random moments and reports the wait from the call to the end of
// the mixer's pass that mixed it.
void latency(const std::string& dir, int buffer, int n) {
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, buffer) != 0) {
        std::printf("buffer %d: no audio device (%s)\n", buffer, Mix_GetError());
        return;
    }
    Mix_Chunk* click = Mix_LoadWAV((dir + "/m_click.mp3").c_str());
    waits.clear();
    Mix_SetPostMix(afterMix, nullptr);
    std::mt19937 rng(7);
    for (int i = 0; i < n; ++i) {
        SDL_Delay(20 + rng() % 30);
        Uint64 now = SDL_GetPerformanceCounter();
        Mix_PlayChannel(-1, click, 0);
        asked = now;
    }
    SDL_Delay(100);
    Mix_SetPostMix(nullptr, nullptr);
    Mix_FreeChunk(click);
    Mix_CloseAudio();
    std::sort(waits.begin(), waits.end());
    double mean = 0;
    for (double w : waits) mean += w / double(waits.size());
    std::printf("buffer %4d frames (%5.1f ms): %zu clicks, wait mean %5.2f ms, 95th %5.2f ms, worst %5.2f ms\n", buffer,
                buffer / 44.1, waits.size(), mean * 1e3, waits[waits.size() * 95 / 100] * 1e3, waits.back() * 1e3);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: audio_bench ASSETS_DIR\n");
        return 2;
    }
    mpg123_init();
    seams(argv[1]);
    if (SDL_Init(SDL_INIT_AUDIO) != 0) return 1;
    std::printf("\naudio driver: %s\n", SDL_GetCurrentAudioDriver());
    for (int buffer : {1024, 512}) latency(argv[1], buffer, 200);
    // The game's own backend, which measures the same wait itself, and its underruns.
    auto backend = eng::makeMixerBackend();
    if (backend) {
        std::mt19937 rng(7);
        for (int i = 0; i < 200; ++i) {
            SDL_Delay(20 + rng() % 30);
            backend->playEffect(std::string(argv[1]) + "/m_click.mp3", false, 1, 0, 1);
        }
        SDL_Delay(100);
        eng::AudioStats s = backend->stats();
        std::printf(
            "game backend: buffer %d frames, %ld clicks, wait mean %.2f ms, worst %.2f ms; %ld callbacks, "
            "%ld underruns\n",
            s.bufferFrames, s.effectLatencies, s.meanEffectLatency * 1e3, s.worstEffectLatency * 1e3, s.callbacks,
            s.underruns);
    }
    backend.reset();
    SDL_Quit();
    return 0;
}

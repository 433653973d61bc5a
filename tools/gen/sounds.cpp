// Sounds: each kind synthesised as mono float samples at 44.1 kHz, then encoded to MP3 with LAME.
#include "tools/gen/sounds.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <vector>

#include "tools/gen/loudness.h"

namespace gen {
namespace {

constexpr int kRate = 44100;
// Integrated loudness of every effect and the music, in LUFS, as ffmpeg's ebur128 reads a mono
// file. The loudest sound (the door's thud) keeps its peaks under full scale there. Loops, which
// go on under the music, sit a little lower.
constexpr double kLoudness = -22, kLoopLoudness = -23;

double noise(uint32_t& s) {
    s ^= s << 13, s ^= s >> 17, s ^= s << 5;
    return (s >> 8) / double(1u << 23) - 1.0;
}

// Silence of `s` seconds, for a sound to draw over.
std::vector<float> seconds(double s) {
    return std::vector<float>(size_t(s * kRate), 0.f);
}

std::vector<float> click() {
    uint32_t seed = 12345;
    auto out = seconds(0.08);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / kRate;
        out[i] =
            float(std::sin(2 * M_PI * 1800 * t) * std::exp(-t * 70) * 0.7 + noise(seed) * std::exp(-t * 200) * 0.2);
    }
    return out;
}

std::vector<float> sparkle() {
    auto out = seconds(0.9);
    const double notes[] = {1568, 2093, 2637, 3136, 2637, 3520};
    for (int n = 0; n < 6; ++n)
        for (size_t i = size_t(n * 0.09 * kRate); i < out.size(); ++i) {
            double t = double(i) / kRate - n * 0.09;
            out[i] += float(std::sin(2 * M_PI * notes[n] * t) * std::exp(-t * 9) * 0.18);
        }
    return out;
}

// Loops: a voice over smoothed noise, whose last 0.1 s is cross-faded into its first so that
// the seam is inaudible. A voice gets the time, the raw noise and the smoothed noise.
using Voice = double (*)(double t, double noise, double smooth);

std::vector<float> loop(Voice voice) {
    uint32_t seed = 12345;
    auto out = seconds(2.0);
    double lp = 0;
    std::vector<double> n(out.size());
    for (auto& v : n) v = noise(seed);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / kRate;
        double k = 0.04;
        lp += (n[i] - lp) * k;
        out[i] = float(voice(t, n[i], lp));
    }
    size_t fade = kRate / 10;
    for (size_t i = 0; i < fade; ++i) {
        double a = double(i) / fade;
        out[i] = float(out[i] * a + out[out.size() - fade + i] * (1 - a));
    }
    out.resize(out.size() - fade);
    return out;
}

std::vector<float> pouring() {
    return loop(
        [](double t, double n, double lp) { return lp * 1.6 * (0.8 + 0.2 * std::sin(2 * M_PI * 3 * t)) + n * 0.05; });
}

std::vector<float> mixing() {
    return loop([](double t, double, double lp) {
        return 0.32 * std::sin(2 * M_PI * 120 * t) * (0.7 + 0.3 * std::sin(2 * M_PI * 8 * t)) +
               0.12 * std::sin(2 * M_PI * 240 * t) + lp * 0.4;
    });
}

std::vector<float> ovenHum() {
    return loop([](double t, double, double lp) {
        return 0.25 * std::sin(2 * M_PI * 60 * t) + 0.12 * std::sin(2 * M_PI * 90 * t) + lp * 0.5;
    });
}

// Under the rolling pin: a low, soft rumble that rolls a little faster and slower.
std::vector<float> rolling() {
    return loop([](double t, double n, double lp) {
        return lp * 1.4 * (0.7 + 0.3 * std::sin(2 * M_PI * 2 * t)) +
               0.06 * std::sin(2 * M_PI * 75 * t) * (0.8 + 0.2 * std::sin(2 * M_PI * 2 * t)) + n * 0.01;
    });
}

// Under the spoon: a gentle swish, brighter than the pin's rumble, in strokes of three a second.
std::vector<float> spreading() {
    return loop([](double t, double n, double lp) {
        double stroke = 0.5 + 0.5 * std::sin(2 * M_PI * 3 * t);
        return (n - lp) * 0.22 * stroke * stroke + lp * 0.3;
    });
}

// A shaker shaken once: grains rattling in a few quick bursts.
std::vector<float> shake() {
    uint32_t seed = 777;
    auto out = seconds(0.5);
    double lp = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / kRate;
        double n = noise(seed);
        lp += (n - lp) * 0.2;
        double grains = std::pow(std::fabs(std::sin(2 * M_PI * 9 * t)), 3);
        out[i] = float((n - lp) * grains * std::min(1.0, t * 40) * std::exp(-t * 3) * 0.6);
    }
    return out;
}

// A key of the parents' keypad: a soft, short tick, lower than the click.
std::vector<float> key() {
    auto out = seconds(0.1);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / kRate;
        out[i] = float(std::sin(2 * M_PI * 1100 * t) * std::min(1.0, t * 2000) * std::exp(-t * 45) * 0.6);
    }
    return out;
}

// A touch that closes the gate: two soft notes going down, calm rather than a buzzer.
std::vector<float> wrong() {
    auto out = seconds(0.5);
    const double notes[2][2] = {{0.0, 523.25}, {0.18, 392.0}};  // start, frequency
    for (const auto& note : notes)
        for (size_t i = size_t(note[0] * kRate); i < out.size(); ++i) {
            double t = double(i) / kRate - note[0];
            double ph = std::fmod(note[1] * t, 1.0);
            out[i] += float((1 - 4 * std::fabs(ph - 0.5)) * std::min(1.0, t * 300) * std::exp(-t * 9) * 0.4);
        }
    return out;
}

std::vector<float> thud() {
    uint32_t seed = 12345;
    auto out = seconds(0.4);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / kRate;
        out[i] = float(std::sin(2 * M_PI * (90 - 40 * t) * t) * std::exp(-t * 14) * 0.8 +
                       noise(seed) * std::exp(-t * 60) * 0.3);
    }
    return out;
}

std::vector<float> ding() {
    auto out = seconds(1.2);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / kRate;
        out[i] =
            float((std::sin(2 * M_PI * 1319 * t) + 0.5 * std::sin(2 * M_PI * 2637 * t)) * std::exp(-t * 3.5) * 0.4);
    }
    return out;
}

std::vector<float> crunch() {
    uint32_t seed = 12345;
    auto out = seconds(0.35);
    double lp = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / kRate;
        lp += (noise(seed) - lp) * 0.3;
        double bursts = std::fabs(std::sin(2 * M_PI * 14 * t));
        out[i] = float(lp * bursts * std::exp(-t * 6) * 1.4);
    }
    return out;
}

// 64 s at 120 beats a minute, 32 bars in four sections of eight: A, the bouncy tune; A', the
// same opening answered higher; B, arpeggios in A minor with a slow tune above; B', the slow
// tune varied, turning back to A. Triangle voices for the tunes and the bass, a quiet square for
// the off-beat chords. Every note ends inside the piece, so the loop's seam is as smooth as any
// bar line.
std::vector<float> tune() {
    const double beat = 0.5;
    auto out = seconds(128 * beat);
    auto tone = [&](double start, double dur, double freq, double amp, bool square, double decay = 3) {
        for (size_t i = size_t(start * kRate); i < size_t((start + dur) * kRate) && i < out.size(); ++i) {
            double t = double(i) / kRate - start;
            double env = std::min(1.0, t * 200) * std::exp(-t * decay) * std::min(1.0, (dur - t) * 60);
            double ph = std::fmod(freq * t, 1.0);
            double w = square ? (ph < 0.5 ? 1 : -1) * 0.5 : 1 - 4 * std::fabs(ph - 0.5);
            out[i] += float(w * env * amp);
        }
    };
    auto hz = [](int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); };
    // A and A': one note a beat (0 rests); C F G C C F G C under both.
    const int a[2][32] = {{72, 76, 79, 76, 77, 76, 74, 72, 74, 77, 81, 77, 79, 77, 76, 74,
                           72, 76, 79, 84, 83, 81, 79, 77, 76, 74, 76, 77, 79, 76, 72, 0},
                          {72, 76, 79, 76, 77, 76, 74, 72, 74, 77, 81, 77, 79, 77, 76, 74,
                           84, 83, 81, 79, 77, 81, 79, 77, 76, 79, 77, 76, 74, 71, 72, 0}};
    const int aBass[8] = {48, 53, 55, 48, 48, 53, 55, 48};
    for (int section = 0; section < 2; ++section) {
        const double at = section * 32 * beat;
        for (int i = 0; i < 32; ++i)
            if (a[section][i]) tone(at + i * beat, beat * 0.95, hz(a[section][i]), 0.22, false);
        for (int bar = 0; bar < 8; ++bar)
            for (int b = 0; b < 4; ++b) {
                double t = at + (bar * 4 + b) * beat;
                tone(t, beat * 0.5, hz(aBass[bar] - (b % 2 ? 0 : 12)), 0.16, false);
                if (b % 2) tone(t, beat * 0.3, hz(aBass[bar] + 16), 0.05, true);
            }
    }
    // B and B': Am F C G Am F Dm G; a chord's root, third, fifth and octave as eighth notes, a
    // slow tune of two half notes a bar above them, the bass on the first and third beats.
    const int chords[8][4] = {{57, 60, 64, 69}, {53, 57, 60, 65}, {48, 52, 55, 60}, {55, 59, 62, 67},
                              {57, 60, 64, 69}, {53, 57, 60, 65}, {50, 53, 57, 62}, {55, 59, 62, 67}};
    const int arpeggio[8] = {0, 1, 2, 3, 2, 1, 2, 1};
    const int slow[2][16] = {{76, 72, 77, 81, 79, 76, 74, 79, 76, 81, 77, 72, 74, 77, 79, 0},
                             {81, 79, 77, 76, 76, 79, 83, 79, 81, 76, 77, 81, 77, 74, 71, 74}};
    for (int section = 0; section < 2; ++section) {
        const double at = (64 + section * 32) * beat;
        for (int bar = 0; bar < 8; ++bar) {
            const double t = at + bar * 4 * beat;
            for (int e = 0; e < 8; ++e)
                tone(t + e * beat / 2, beat * 0.45, hz(chords[bar][arpeggio[e]] + 12), 0.09, false, 6);
            for (int h = 0; h < 2; ++h) {
                if (int note = slow[section][bar * 2 + h])
                    tone(t + h * 2 * beat, beat * 1.9, hz(note), 0.2, false, 1.5);
                tone(t + h * 2 * beat, beat * 0.9, hz(chords[bar][0] - 12), 0.16, false);
                tone(t + (h * 2 + 1) * beat, beat * 0.3, hz(chords[bar][1]), 0.04, true);
            }
        }
    }
    return out;
}

struct SoundKind {
    std::vector<float> (*synth)();
    // MP3 bit rate, mono. The minute of music takes 56 kbit/s, under 450 KB: plenty for soft
    // triangle voices on a phone speaker, and the lowest rate whose first frame still holds
    // LAME's tag, which carries the lengths a gapless loop needs (at 48 it is left out). The
    // short effects keep 96.
    int kbps;
    bool loop;  // played over and over: measured that way, and a little quieter than the rest
};

// The manifest's sound kinds; null for an unknown kind.
const SoundKind* soundKind(const std::string& kind) {
    static const std::map<std::string, SoundKind> kinds = {
        {"click", {click, 96, false}},    {"sparkle", {sparkle, 96, false}},    {"pouring", {pouring, 96, true}},
        {"mixing", {mixing, 96, true}},   {"ovenhum", {ovenHum, 96, true}},     {"thud", {thud, 96, false}},
        {"ding", {ding, 96, false}},      {"crunch", {crunch, 96, false}},      {"tune", {tune, 56, true}},
        {"rolling", {rolling, 96, true}}, {"spreading", {spreading, 96, true}}, {"shake", {shake, 96, false}},
        {"key", {key, 96, false}},        {"wrong", {wrong, 96, false}},
    };
    auto it = kinds.find(kind);
    return it == kinds.end() ? nullptr : &it->second;
}

}  // namespace

bool writeSound(const eng::AssetEntry& e, const std::string& path) {
    const SoundKind* kind = soundKind(e.params.get("kind"));
    std::vector<float> pcm = kind ? kind->synth() : std::vector<float>{};
    if (pcm.empty()) {
        std::fprintf(stderr, "gen_assets: %s: unknown sound '%s'\n", e.name.c_str(), e.params.get("kind").c_str());
        return false;
    }
    // Every sound at one loudness, as it is heard; the music is a loop too, and stays the target.
    const bool music = kind->synth == tune;
    const double target = kind->loop && !music ? kLoopLoudness : kLoudness;
    double gain = std::pow(10.0, (target - integratedLoudness(asHeard(pcm, kind->loop, kRate), kRate)) / 20);
    lame_t lame = lame_init();
    lame_set_in_samplerate(lame, kRate);
    lame_set_out_samplerate(lame, kRate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, kind->kbps);
    lame_set_quality(lame, 5);
    lame_set_bWriteVbrTag(lame, 1);  // the tag carries encoder delay and padding, for gapless loops
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return false;
    }
    // LAME scales its input (by 0.95 for mono); the file is to have the loudness, not the input.
    if (lame_get_scale(lame) > 0) gain /= lame_get_scale(lame);
    for (auto& v : pcm) v = std::clamp(float(v * gain), -0.98f, 0.98f);
    std::vector<unsigned char> mp3(pcm.size() + pcm.size() / 4 + 16384);
    int n = lame_encode_buffer_ieee_float(lame, pcm.data(), nullptr, int(pcm.size()), mp3.data(), int(mp3.size()));
    int total = n < 0 ? -1 : n;
    if (total >= 0) {
        int f = lame_encode_flush(lame, mp3.data() + total, int(mp3.size()) - total);
        total = f < 0 ? -1 : total + f;
    }
    std::vector<unsigned char> tag(4096);
    size_t tagSize = total >= 0 ? lame_get_lametag_frame(lame, tag.data(), tag.size()) : 0;
    lame_close(lame);
    if (total < 0) return false;
    if (tagSize > 0 && tagSize <= size_t(total)) std::memcpy(mp3.data(), tag.data(), tagSize);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(mp3.data()), total);
    return bool(out);
}

}  // namespace gen

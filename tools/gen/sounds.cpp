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

namespace gen {
namespace {

constexpr int kRate = 44100;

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

// 16 s: 8 bars of 4/4 at 120 beats a minute, a bouncy melody over bass and chords.
std::vector<float> tune() {
    double beat = 0.5;
    auto out = seconds(32 * beat);
    const int melody[] = {72, 76, 79, 76, 77, 76, 74, 72, 74, 77, 81, 77, 79, 77, 76, 74,
                          72, 76, 79, 84, 83, 81, 79, 77, 76, 74, 76, 77, 79, 76, 72, 0};
    const int bass[] = {48, 53, 55, 48, 48, 53, 55, 48};
    auto tone = [&](double start, double dur, double freq, double amp, bool square) {
        for (size_t i = size_t(start * kRate); i < size_t((start + dur) * kRate) && i < out.size(); ++i) {
            double t = double(i) / kRate - start;
            double env = std::min(1.0, t * 200) * std::exp(-t * 3) * std::min(1.0, (dur - t) * 60);
            double ph = std::fmod(freq * t, 1.0);
            double w = square ? (ph < 0.5 ? 1 : -1) * 0.5 : 1 - 4 * std::fabs(ph - 0.5);
            out[i] += float(w * env * amp);
        }
    };
    auto hz = [](int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); };
    for (int i = 0; i < 32; ++i)
        if (melody[i]) tone(i * beat, beat * 0.95, hz(melody[i]), 0.22, false);
    for (int bar = 0; bar < 8; ++bar)
        for (int b = 0; b < 4; ++b) {
            tone((bar * 4 + b) * beat, beat * 0.5, hz(bass[bar] - (b % 2 ? 0 : 12)), 0.16, false);
            if (b % 2) tone((bar * 4 + b) * beat, beat * 0.3, hz(bass[bar] + 16), 0.05, true);
        }
    return out;
}

struct SoundKind {
    std::vector<float> (*synth)();
    // MP3 bit rate, mono. The music's 64 kbit/s keeps everything up to 16.5 kHz (LAME's low-pass
    // there), above what a phone or tablet speaker plays; the short effects keep 96.
    int kbps;
};

// The manifest's sound kinds; null for an unknown kind.
const SoundKind* soundKind(const std::string& kind) {
    static const std::map<std::string, SoundKind> kinds = {
        {"click", {click, 96}},   {"sparkle", {sparkle, 96}}, {"pouring", {pouring, 96}},
        {"mixing", {mixing, 96}}, {"ovenhum", {ovenHum, 96}}, {"thud", {thud, 96}},
        {"ding", {ding, 96}},     {"crunch", {crunch, 96}},   {"tune", {tune, 64}},
    };
    auto it = kinds.find(kind);
    return it == kinds.end() ? nullptr : &it->second;
}

}  // namespace

bool writeSound(const tools::AssetEntry& e, const std::string& path) {
    const SoundKind* kind = soundKind(e.params.get("kind"));
    std::vector<float> pcm = kind ? kind->synth() : std::vector<float>{};
    for (auto& v : pcm) v = std::clamp(v, -0.98f, 0.98f);
    if (pcm.empty()) {
        std::fprintf(stderr, "gen_assets: %s: unknown sound '%s'\n", e.name.c_str(), e.params.get("kind").c_str());
        return false;
    }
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

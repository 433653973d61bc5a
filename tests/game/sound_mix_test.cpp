// The game's sound as a listener gets it: a whole game's effects and music, played through the
// mixer at the times the saved whole-game trace gives (and a whole game with the family's touch
// sounds) and recorded from SDL's disk audio driver, never reach full scale and keep a true peak
// of -1 dBTP at most; every sound file has one loudness, as libebur128 (and ffmpeg's ebur128)
// reads it; the music is long and loops cleanly.
#include <SDL.h>
#include <SDL_mixer.h>
#include <ebur128.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/manifest.h"
#include "engine/audio/audio.h"
#include "harness/mpg123_decode.h"
#include "support/headless.h"
#include "tools/gen/loudness.h"

namespace fs = std::filesystem;

namespace {

struct SoundEvent {
    double t;
    std::string ev, file;
    bool loop;
};

void addSound(const nlohmann::json& j, std::vector<SoundEvent>& events, double& end) {
    std::string ev = j["ev"];
    end = j["t"];
    if (ev == "effect" || ev == "music" || ev == "effects_stop" || ev == "music_stop" || ev == "effect_stop")
        events.push_back({j["t"], ev, j.value("file", ""), j.value("loop", false)});
}

std::vector<SoundEvent> wholeGameSounds(double& end) {
    std::vector<SoundEvent> events;
    std::ifstream in(std::string(PIZZA_SOURCE_DIR) + "/tests/data/whole_game_trace.jsonl");
    for (std::string line; std::getline(in, line);) addSound(nlohmann::json::parse(line), events, end);
    return events;
}

// The saved whole game's script played now with the family's options (the gate left off, so that
// the script's taps land where they were made for).
std::vector<SoundEvent> wholeFamilyGameSounds(double& end) {
    std::ifstream in(std::string(PIZZA_SOURCE_DIR) + "/tests/data/whole_game_script.txt");
    std::string script((std::istreambuf_iterator<char>(in)), {});
    auto run = playScript(script, {"--seed", "7", "--family", "on", "--parental-gate", "off"});
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<SoundEvent> events;
    for (const auto& j : run.events) addSound(j, events, end);
    return events;
}

// Runs on the mixer's thread after each buffer is mixed, before the output stage: starts every
// sound that falls due by the end of the next buffer, so the game's timing holds to one buffer
// whatever the machine's load.
struct Player {
    eng::AudioBackend* backend;
    std::vector<SoundEvent> events;
    double end = 0;
    size_t next = 0;
    long frames = 0;
    std::map<std::string, int> loops;  // the mixer's channel of each looping effect
    std::atomic<bool> done{false};
};

void SDLCALL playDue(int, void* stream, int len, void* data) {
    (void)stream;
    auto& p = *static_cast<Player*>(data);
    p.frames += len / 4;
    const double now = double(p.frames) / 44100;
    for (; p.next < p.events.size() && p.events[p.next].t <= now; ++p.next) {
        const SoundEvent& e = p.events[p.next];
        std::string path = std::string(PIZZA_ASSETS) + "/" + e.file;
        if (e.ev == "effect") {
            int channel = p.backend->playEffect(path, e.loop, 1, 0, 1);
            if (e.loop) p.loops[e.file] = channel;
        }
        if (e.ev == "effect_stop") p.backend->stopEffect(p.loops[e.file], path);
        if (e.ev == "music") p.backend->playMusic(path, e.loop);
        if (e.ev == "effects_stop") p.backend->stopAllEffects();
        if (e.ev == "music_stop") p.backend->stopMusic();
    }
    if (now > p.end + 1.0) p.done = true;
}

// The whole game's sound as the mixer puts it out, stereo 16-bit at 44.1 kHz; empty (and the
// test skipped) without SDL's disk audio driver.
std::vector<int16_t> recordMix(std::vector<SoundEvent> events, double end) {
    fs::path dir = fs::temp_directory_path() / ("pizza-mix-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string recording = (dir / "out.raw").string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
    // A millisecond a buffer of 11.6 ms: the game plays nine times as fast as it would aloud.
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    auto backend = eng::makeMixerBackend();
    if (!backend) return {};
    Player player;
    player.backend = backend.get();
    player.events = std::move(events);
    player.end = end;
    // The frames the game shows before its music may start.
    backend->afterFrame(true);
    backend->afterFrame(true);
    Mix_RegisterEffect(MIX_CHANNEL_POST, playDue, nullptr, &player);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (!player.done && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Mix_UnregisterAllEffects(MIX_CHANNEL_POST);
    backend.reset();
    EXPECT_TRUE(player.done) << "the whole game did not play within three minutes";

    std::ifstream in(recording, std::ios::binary);
    std::vector<int16_t> samples(fs::file_size(recording) / 2);
    in.read(reinterpret_cast<char*>(samples.data()), std::streamsize(samples.size() * 2));
    fs::remove_all(dir);
    EXPECT_GE(samples.size(), size_t(player.end * 44100 * 2));
    return samples;
}

// The highest true peak (BS.1770's, four times oversampled) of interleaved stereo, in dBTP.
double truePeak(const std::vector<int16_t>& samples) {
    ebur128_state* st = ebur128_init(2, 44100, EBUR128_MODE_TRUE_PEAK);
    ebur128_add_frames_short(st, samples.data(), samples.size() / 2);
    double peak = 0;
    for (unsigned c = 0; c < 2; ++c) {
        double p = 0;
        ebur128_true_peak(st, c, &p);
        peak = std::max(peak, p);
    }
    ebur128_destroy(&st);
    return 20 * std::log10(std::max(peak, 1e-9));
}

void expectNoClipping(const std::vector<int16_t>& samples, const char* game) {
    long clipped = 0;
    int loudest = 0;
    for (int16_t s : samples) {
        clipped += s >= 32767 || s <= -32767;
        loudest = std::max(loudest, std::abs(int(s)));
    }
    EXPECT_EQ(clipped, 0) << "samples at full scale in " << game;
    EXPECT_GT(loudest, 32767 / 3) << "the recording of " << game << " is nearly silent: its sounds did not play";
    EXPECT_LE(truePeak(samples), -1.0) << "the true peak of " << game;
}

TEST(SoundMix, AWholeGameRecordedFromTheMixerNeverClips) {
    double end = 0;
    auto events = wholeGameSounds(end);
    ASSERT_GT(events.size(), 60u);
    auto samples = recordMix(std::move(events), end);
    if (samples.empty()) GTEST_SKIP() << "SKIPPED: SDL's disk audio driver cannot be opened here";
    expectNoClipping(samples, "the saved whole game");
}

TEST(SoundMix, AWholeGameWithEveryTouchSoundNeverClips) {
    double end = 0;
    auto events = wholeFamilyGameSounds(end);
    int touchSounds = 0;
    for (const SoundEvent& e : events) touchSounds += e.file == "m_rolling.mp3" || e.file == "m_shake.mp3";
    ASSERT_GE(touchSounds, 4) << "the family's touch sounds did not play";
    auto samples = recordMix(std::move(events), end);
    if (samples.empty()) GTEST_SKIP() << "SKIPPED: SDL's disk audio driver cannot be opened here";
    expectNoClipping(samples, "a whole family game");
}

}  // namespace

namespace {

const char* const kLoops[] = {"m_bg.mp3",     "m_pouring.mp3", "m_mixture.mp3",
                              "m_oven_1.mp3", "m_rolling.mp3", "m_spreading.mp3"};
constexpr double kTarget = -22;  // LUFS, as ffmpeg's ebur128 reads the mono files

bool isLoop(const std::string& name) {
    return std::find(std::begin(kLoops), std::end(kLoops), name) != std::end(kLoops);
}

std::vector<float> decoded(const std::string& name) {
    std::ifstream in(std::string(PIZZA_ASSETS) + "/" + name, std::ios::binary);
    std::vector<uint8_t> mp3((std::istreambuf_iterator<char>(in)), {});
    std::vector<float> out;
    for (int16_t s : decodeWithMpg123(mp3, 44100, 1, Decoder::trims)) out.push_back(s / 32768.f);
    return out;
}

std::vector<std::string> soundNames() {
    std::vector<eng::AssetEntry> entries;
    std::string error;
    EXPECT_TRUE(eng::readManifest(std::string(PIZZA_SOURCE_DIR) + "/assets/manifest.txt", entries, error)) << error;
    std::vector<std::string> names;
    for (auto& e : entries)
        if (e.isSound()) names.push_back(e.name);
    return names;
}

TEST(SoundLoudness, TheMeterReadsTheReferenceTones) {
    // A 1 kHz sine at -20 dBFS in one channel is -23.0 LUFS (BS.1770's own calibration, one
    // channel of its stereo -23); at 100 Hz and 10 kHz the K-weighting takes off and adds, as
    // ffmpeg's ebur128 reads the same tones.
    struct Tone {
        double hz, lufs;
    } tones[] = {{1000, -23.0}, {100, -24.8}, {10000, -19.7}};
    for (const Tone& t : tones) {
        std::vector<float> s(44100 * 3);
        for (size_t i = 0; i < s.size(); ++i) s[i] = float(0.1 * std::sin(2 * M_PI * t.hz * double(i) / 44100));
        EXPECT_NEAR(gen::integratedLoudness(s, 44100), t.lufs, 0.15) << t.hz << " Hz";
    }
    // Silence, and a tone alone in a long quiet: the gates keep the quiet out of the figure.
    EXPECT_LE(gen::integratedLoudness(std::vector<float>(44100), 44100), -70);
    std::vector<float> tone(44100 / 2), withQuiet(tone.size() * 10, 0.f);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = withQuiet[i] = float(0.1 * std::sin(2 * M_PI * 1000 * i / 44100.0));
    // Ungated, the quiet would take 10 LU off; the blocks the tone only partly fills take some.
    EXPECT_NEAR(gen::integratedLoudness(withQuiet, 44100), gen::integratedLoudness(tone, 44100), 2.0);
}

TEST(SoundLoudness, EveryEffectAndTheMusicAtOneLoudnessAndLoopsNoLouderThanTheMusic) {
    double music = 0;
    std::vector<std::pair<std::string, double>> loops;
    int measured = 0;
    for (const std::string& name : soundNames()) {
        std::vector<float> s = decoded(name);
        ASSERT_FALSE(s.empty()) << name;
        double lufs = gen::integratedLoudness(gen::asHeard(s, isLoop(name), 44100), 44100);
        EXPECT_NEAR(lufs, kTarget, 2.0) << name;
        if (name == "m_bg.mp3")
            music = lufs;
        else if (isLoop(name))
            loops.push_back({name, lufs});
        ++measured;
    }
    EXPECT_EQ(measured, 14);
    ASSERT_EQ(loops.size(), 5u);
    for (auto& [name, lufs] : loops) EXPECT_LE(lufs, music + 0.1) << name << " is louder than the music";
}

// Integrated loudness as libebur128 reads a mono file (as ffmpeg's ebur128 does: 400 ms blocks
// every 100 ms lying wholly inside the file, gated), in LUFS.
double referenceLoudness(const std::vector<float>& mono) {
    ebur128_state* st = ebur128_init(1, 44100, EBUR128_MODE_I);
    ebur128_add_frames_float(st, mono.data(), mono.size());
    double lufs = -HUGE_VAL;
    ebur128_loudness_global(st, &lufs);
    ebur128_destroy(&st);
    return lufs;
}

// Every file of a block's length or more, as it is, within 2 LU of the music by the reference
// meter, and the generator's meter reads each as the reference does (the door's thud was 2.7 LU
// louder than its target when the meter measured it with silence after it).
TEST(SoundLoudness, EveryFileOfABlockOrMoreIsWithinTwoLUOfTheMusicAsEbur128ReadsIt) {
    const double music = referenceLoudness(decoded("m_bg.mp3"));
    EXPECT_NEAR(music, kTarget, 0.5);
    int measured = 0;
    for (const std::string& name : soundNames()) {
        std::vector<float> s = decoded(name);
        if (s.size() < size_t(44100 * 4 / 10)) continue;
        double lufs = referenceLoudness(s);
        EXPECT_NEAR(lufs, music, 2.0) << name;
        EXPECT_NEAR(gen::integratedLoudness(s, 44100), lufs, 0.3) << name << ": the generator's meter";
        if (!isLoop(name)) {
            EXPECT_NEAR(gen::integratedLoudness(gen::asHeard(s, false, 44100), 44100), lufs, 0.3) << name;
        }
        ++measured;
    }
    EXPECT_GE(measured, 10);
}

TEST(SoundLoudness, TheMusicLastsAMinuteInSectionsThatDifferAndLoopsWithoutASeam) {
    std::vector<float> s = decoded("m_bg.mp3");
    ASSERT_GE(s.size(), size_t(60 * 44100));
    // Not one short piece over and over: each quarter sounds unlike the others.
    const size_t quarter = s.size() / 4;
    auto likeness = [&](size_t a, size_t b) {
        double ab = 0, aa = 0, bb = 0;
        for (size_t i = 0; i < quarter; ++i) {
            ab += double(s[a * quarter + i]) * s[b * quarter + i];
            aa += double(s[a * quarter + i]) * s[a * quarter + i];
            bb += double(s[b * quarter + i]) * s[b * quarter + i];
        }
        return ab / std::sqrt(aa * bb);
    };
    for (size_t a = 0; a < 4; ++a)
        for (size_t b = a + 1; b < 4; ++b) EXPECT_LT(likeness(a, b), 0.9) << "quarters " << a << " and " << b;
    // The seam: the step from the last sample to the first is no larger than steps inside the
    // piece, and the quiet across it no longer than the longest quiet inside.
    float largestStep = 0;
    size_t longestQuiet = 0, quiet = 0;
    for (size_t i = 1; i < s.size(); ++i) {
        largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 1]));
        quiet = std::fabs(s[i]) < 1e-3f ? quiet + 1 : 0;
        longestQuiet = std::max(longestQuiet, quiet);
    }
    EXPECT_LE(std::fabs(s.front() - s.back()), largestStep / 4);
    size_t head = 0, tail = 0;
    while (head < s.size() && std::fabs(s[head]) < 1e-3f) ++head;
    while (tail < s.size() && std::fabs(s[s.size() - 1 - tail]) < 1e-3f) ++tail;
    EXPECT_LE(head + tail, longestQuiet) << "a gap at the loop's seam";
}

}  // namespace

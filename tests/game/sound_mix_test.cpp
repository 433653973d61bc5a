// The game's sound as a listener gets it: a whole game's effects and music, played through the
// mixer at the times the saved whole-game trace gives and recorded from SDL's disk audio driver,
// never reach full scale.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio.h"

namespace fs = std::filesystem;

namespace {

struct SoundEvent {
    double t;
    std::string ev, file;
    bool loop;
};

std::vector<SoundEvent> wholeGameSounds(double& end) {
    std::vector<SoundEvent> events;
    std::ifstream in(std::string(PIZZA_SOURCE_DIR) + "/tests/data/whole_game_trace.jsonl");
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line);
        std::string ev = j["ev"];
        end = j["t"];
        if (ev == "effect" || ev == "music" || ev == "effects_stop" || ev == "music_stop")
            events.push_back({j["t"], ev, j.value("file", ""), j.value("loop", false)});
    }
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
        if (e.ev == "effect") p.backend->playEffect(path, e.loop, 1, 0, 1);
        if (e.ev == "music") p.backend->playMusic(path, e.loop);
        if (e.ev == "effects_stop") p.backend->stopAllEffects();
        if (e.ev == "music_stop") p.backend->stopMusic();
    }
    if (now > p.end + 1.0) p.done = true;
}

TEST(SoundMix, AWholeGameRecordedFromTheMixerNeverClips) {
    fs::path dir = fs::temp_directory_path() / ("pizza-mix-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string recording = (dir / "out.raw").string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
    // A millisecond a buffer of 11.6 ms: the game plays nine times as fast as it would aloud.
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    auto backend = eng::makeMixerBackend();
    if (!backend) GTEST_SKIP() << "SKIPPED: SDL's disk audio driver cannot be opened here";
    Player player;
    player.backend = backend.get();
    player.events = wholeGameSounds(player.end);
    ASSERT_GT(player.events.size(), 60u);
    // The frames the game shows before its music may start.
    backend->afterFrame(true);
    backend->afterFrame(true);
    Mix_RegisterEffect(MIX_CHANNEL_POST, playDue, nullptr, &player);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (!player.done && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Mix_UnregisterAllEffects(MIX_CHANNEL_POST);
    backend.reset();
    ASSERT_TRUE(player.done) << "the whole game did not play within three minutes";

    std::ifstream in(recording, std::ios::binary);
    std::vector<int16_t> samples(fs::file_size(recording) / 2);
    in.read(reinterpret_cast<char*>(samples.data()), std::streamsize(samples.size() * 2));
    ASSERT_GE(samples.size(), size_t(player.end * 44100 * 2));
    long clipped = 0;
    int loudest = 0;
    for (int16_t s : samples) {
        clipped += s >= 32767 || s <= -32767;
        loudest = std::max(loudest, std::abs(int(s)));
    }
    EXPECT_EQ(clipped, 0) << "samples at full scale in a whole game";
    EXPECT_GT(loudest, 32767 / 3) << "the recording is nearly silent: the game's sounds did not play";
    fs::remove_all(dir);
}

}  // namespace

// The monkey at scale: a seeded generator of random input (taps, drags, several fingers at once,
// cancelled touches, Back at any moment, trips to the background, random waits) played in
// process on every screen and along the normal chain of a game, with the game's invariants
// checked after every frame. A failure prints its seed; PIZZA_MONKEY_SEED=<seed> replays it.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "common/parental_gate.h"
#include "engine/diag/log.h"
#include "engine/runtime/child_options.h"
#include "harness/in_process_game.h"
#include "support/engine_fixture.h"
#include "support/headless.h"

using eng::PlayOp;
using eng::TouchPhase;

namespace {

// Shards run as separate tests (and so in parallel); each plays its episodes one after another.
constexpr int kShards = 16;
constexpr int kEpisodesPerShard = 4;
constexpr int kEventsPerEpisode = 2000;
constexpr unsigned kSeedsPerShard = 100000;

// Places worth hitting more often than chance would: buttons that lead on along the chain.
const eng::Vec2 kHotSpots[] = {
    {491, 272}, {420, 122}, {577, 122}, {525, 948},  // Home: play, more games, rate us, music
    {229, 692}, {420, 308},                          // Selection1: round, square
    {560, 98},                                       // every stage's Next
    {400, 498}, {240, 498},                          // exit overlay: No, Yes
    {120, 78},  {520, 78},  {335, 333},              // Play10: home, replay, the pizza
    {320, 848}, {320, 548}, {320, 300},
};

struct Stats {
    long events = 0, frames = 0, exits = 0, scenes = 0, gates = 0;
    std::set<std::string> visited;
};

// With the parental gate on, a link must never open, whatever the monkey does; it plays with the
// shape kept on a landscape screen or stretched, by the episode.
struct GateRun {
    bool on = false;
    eng::Fit fit = eng::Fit::Exact;
};

class Monkey {
public:
    Monkey(unsigned seed, Stats& stats, GateRun gate = {}) : seed_(seed), rng_(seed), stats_(stats), gate_(gate) {}

    // Plays one episode; empty when every invariant held, else what broke and the last events.
    std::string play() {
        eng::Trace::instance().setObserver([this](const char* ev, const nlohmann::json& f) { observe(ev, f); });
        // Yes ends the game; the monkey then starts it again, as a child would.
        for (bool launched = false; episodeEvents_ < kEventsPerEpisode && fault_.empty();) {
            try {
                if (!launched) {
                    in_process::launch(seed_ + unsigned(launches_++));
                    if (gate_.on) {
                        eng::setChildOptions({.parentalGate = true, .fit = gate_.fit});
                        if (gate_.fit == eng::Fit::Keep) eng::Director::instance().setFrameSize(1280, 720);
                    }
                    chooseStart();
                    launched = true;
                }
                nextEvent();
            } catch (const in_process::GameExited&) {
                ++stats_.exits;
                launched = false;
                log("the game ended");
                if (!yesPressedWhileShown_) fail("the game ended without Yes in a shown exit overlay");
            }
        }
        eng::Trace::instance().setObserver(nullptr);
        in_process::shutDown();
        eng::setChildOptions({});
        if (fault_.empty()) return {};
        std::ostringstream out;
        out << "seed " << seed_ << ": " << fault_ << " (after " << episodeEvents_ << " events, scene " << sceneName_
            << ")\n  last events:";
        for (auto& e : recent_) out << "\n    " << e;
        out << "\n  replay: PIZZA_MONKEY_SEED=" << seed_ << " build/game_tests --gtest_filter='*MonkeyAtScale*'";
        return out.str();
    }

private:
    unsigned pick(unsigned n) { return unsigned(rng_() % n); }
    float coord(float hi) { return float(pick(unsigned(hi * 10)) / 10.0); }

    void chooseStart() {
        chain_ = nullptr;
        chainAt_ = chainCut_ = 0;
        inTransition_ = false;
        // Two in five episodes play the normal chain from launch, a saved game up to a random step
        // of it, and go wild from there; the rest start on a random screen.
        if (pick(5) < 2) {
            chain_ = &in_process::wholeGameOps();
            chainCut_ = pick(unsigned(chain_->size()));
            log("start: the chain from launch, wild after step " + std::to_string(chainCut_));
            return;
        }
        const auto& names = in_process::sceneNames();
        // With the gate on, the main menu (where the links are) half the time.
        const std::string& name = gate_.on && pick(2) ? names[0] : names[pick(unsigned(names.size()))];
        log("start: " + name);
        eng::Director::instance().replaceSceneNow(eng::findScene(name)());
        check();
    }

    void log(const std::string& what) {
        recent_.push_back(what);
        if (recent_.size() > 24) recent_.pop_front();
    }

    void nextEvent() {
        if (chain_ && chainAt_ < chainCut_) {
            const PlayOp& op = (*chain_)[chainAt_++];
            if (op.kind == PlayOp::Frames) {
                wait(op.frames, "chain wait");
            } else {
                send(op, "chain");
            }
            return;
        }
        unsigned kind = pick(100);
        if (kind < 22)
            tap(randomPoint());
        else if (kind < 36)
            tap(hotSpot());
        else if (kind < 50)
            drag();
        else if (kind < 72)
            finger();
        else if (kind < 80)
            back();
        else if (kind < 82)
            otherKey();
        else if (kind < 85)
            background();
        else
            wait(pick(10) == 0 ? 1 + long(pick(240)) : 1 + long(pick(20)), "wait");
    }

    eng::Vec2 randomPoint() { return {coord(640), coord(1096)}; }
    // With the gate on, half the hot spots are the links and the gate's own keys and button.
    eng::Vec2 hotSpot() {
        if (gate_.on && pick(2)) {
            unsigned k = pick(13);
            return k < 10    ? layout::gate::keys[k]
                   : k == 10 ? layout::gate::close
                   : k == 11 ? kHotSpots[1]
                             : kHotSpots[2];
        }
        return kHotSpots[pick(std::size(kHotSpots))];
    }

    void touch(TouchPhase phase, int id, eng::Vec2 at) {
        PlayOp op{PlayOp::Touch, int(phase), id, at.x, at.y, 0, false, 0, {}};
        static const char* names[] = {"down", "move", "up", "cancel"};
        std::ostringstream s;
        s << names[int(phase)] << " " << at.x << " " << at.y << " finger " << id;
        send(op, s.str());
    }

    void tap(eng::Vec2 at) {
        int id = int(pick(5));
        touch(TouchPhase::Began, id, at);
        if (pick(4) == 0) wait(1 + long(pick(30)), "hold");
        touch(pick(10) == 0 ? TouchPhase::Cancelled : TouchPhase::Ended, id, at);
    }

    void drag() {
        eng::Vec2 from = pick(3) == 0 ? hotSpot() : randomPoint(), to = randomPoint();
        int id = int(pick(5)), steps = 1 + int(pick(24));
        touch(TouchPhase::Began, id, from);
        for (int i = 1; i <= steps; ++i) {
            float k = float(i) / float(steps);
            touch(TouchPhase::Moved, id, {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k});
        }
        touch(pick(8) == 0 ? TouchPhase::Cancelled : TouchPhase::Ended, id, to);
    }

    // One lone phase on any finger: fingers pile up, lift without having touched, move unseen.
    void finger() {
        static const TouchPhase phases[] = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended,
                                            TouchPhase::Cancelled};
        eng::Vec2 at = pick(3) == 0 ? hotSpot() : randomPoint();
        touch(phases[pick(4)], int(pick(5)), at);
    }

    void key(int code, bool pressed) {
        send(PlayOp{PlayOp::Key, 0, 0, 0, 0, code, pressed, 0, {}},
             std::string(pressed ? "press " : "release ") + std::to_string(code));
    }

    void back() {
        if (pick(6) == 0) {
            key(eng::kKeyBack, pick(2) == 0);  // half a key stroke
            return;
        }
        key(eng::kKeyBack, true);
        key(eng::kKeyBack, false);
    }

    void otherKey() {
        int code = int(pick(300));
        key(code, true);
        key(code, false);
    }

    void background() {
        send(PlayOp{PlayOp::Background, 0, 0, 0, 0, 0, false, 0, {}}, "background");
        wait(1 + long(pick(120)), "in the background");
        send(PlayOp{PlayOp::Foreground, 0, 0, 0, 0, 0, false, 0, {}}, "foreground");
    }

    void send(const PlayOp& op, const std::string& what) {
        if (!fault_.empty()) return;
        log(what);
        ++episodeEvents_;
        ++stats_.events;
        if (op.kind == PlayOp::Touch && op.phase == int(TouchPhase::Ended)) noteYes(op);
        in_process::apply(op);
        step(1);
    }

    void wait(long n, const char* what) {
        if (!fault_.empty()) return;
        log(std::string(what) + " " + std::to_string(n) + " frames");
        ++episodeEvents_;
        ++stats_.events;
        step(n);
    }

    // Yes ends the game only while the overlay shows; note whether this touch may be that one, by
    // the menu's own hit rule (the button's edge counts as on it) at the point the menu is given.
    void noteYes(const PlayOp& op) {
        auto& d = eng::Director::instance();
        ExitOverlay* overlay = in_process::overlayOf(d.runningScene());
        yesPressedWhileShown_ = false;
        if (!overlay || !overlay->exitShown || !overlay->yesItem || !overlay->exitMenu) return;
        eng::Vec2 world = d.convertToGL(d.convertToView({op.x, op.y}));
        yesPressedWhileShown_ = overlay->yesItem->hit(overlay->exitMenu->convertToNodeSpace(world));
    }

    void step(long n) {
        for (long i = 0; i < n && fault_.empty(); ++i) {
            in_process::frames(1);
            ++stats_.frames;
            check();
        }
    }

    // The invariants, after every frame.
    void check() {
        auto& d = eng::Director::instance();
        eng::Scene* scene = d.runningScene();
        if (!scene) return fail("no scene runs");
        if (d.hasEnded()) return fail("the director ended without Yes");
        const auto& names = in_process::sceneNames();
        sceneName_ = scene->className();
        if (std::find(names.begin(), names.end(), sceneName_) == names.end())
            return fail("the running scene is " + sceneName_ + ", not one of the fourteen");
        static const std::set<std::string> withOverlay = {"Home",  "Play1", "Play2", "Play3", "Play4", "Play5",
                                                          "Play6", "Play7", "Play8", "Play9", "Play10"};
        ExitOverlay* overlay = in_process::overlayOf(scene);
        if (withOverlay.count(sceneName_) != (overlay && overlay->exitMenu))
            return fail(sceneName_ + (overlay ? " has an exit overlay" : " has no exit overlay"));
        if (overlay && overlay->exitMenu) {
            bool shown = overlay->exitShown;
            if (overlay->exitMenu->isVisible() != shown || overlay->exitOverlay->isVisible() != shown ||
                overlay->exitTitle->isVisible() != shown)
                return fail(std::string("exit overlay nodes ") +
                            (shown ? "hidden while shown" : "visible while closed"));
        }
        auto& store = eng::UserDefault::instance();
        for (auto& [key, top] : kRanges) {
            int v = store.getIntegerForKey(key);
            if (v < 0 || v > top) return fail("stored " + std::string(key) + " is " + std::to_string(v));
        }
    }

    void observe(const char* ev, const nlohmann::json& fields) {
        std::string e = ev;
        if (e == "transition") {
            if (inTransition_) fail("a second transition started while one runs");
            inTransition_ = true;
        } else if (e == "scene") {
            inTransition_ = false;
            ++stats_.scenes;
            stats_.visited.insert(fields.value("name", std::string()));
        } else if (e == "warning") {
            fail("warning: " + fields.value("text", std::string()));
        } else if (e == "url" && gate_.on) {
            fail("a link opened past the parental gate: " + fields.value("url", std::string()));
        } else if (e == "gate" && fields.value("event", std::string()) == "opened") {
            ++stats_.gates;
        } else if (e == "store") {
            std::string key = fields.value("key", std::string());
            int value = fields.value("value", -1);
            auto range = kRanges.find(key);
            if (range == kRanges.end() || value < 0 || value > range->second)
                fail("stored " + key + " = " + std::to_string(value));
        }
    }

    void fail(const std::string& what) {
        if (fault_.empty()) fault_ = what;
    }

    inline static const std::map<std::string, int> kRanges = {{"Pizza", 1}, {"Flavour", 3}, {"Meat", 3}, {"Cup", 3}};

    unsigned seed_;
    std::mt19937 rng_;
    Stats& stats_;
    GateRun gate_;
    const std::vector<PlayOp>* chain_ = nullptr;
    size_t chainAt_ = 0, chainCut_ = 0;
    long episodeEvents_ = 0;
    int launches_ = 0;
    bool inTransition_ = false, yesPressedWhileShown_ = false;
    std::string sceneName_, fault_;
    std::deque<std::string> recent_;
};

class MonkeyAtScale : public EngineTest, public ::testing::WithParamInterface<int> {};

TEST_P(MonkeyAtScale, InvariantsHoldAfterEveryFrame) {
    // The observer sees every event; a trace file of them all would only slow the monkey down.
    eng::Trace::instance().open("");
    const unsigned first = unsigned(GetParam()) * kSeedsPerShard;
    std::vector<unsigned> seeds;
    if (const char* replay = std::getenv("PIZZA_MONKEY_SEED")) {
        unsigned seed = unsigned(std::strtoul(replay, nullptr, 10));
        if (seed / kSeedsPerShard != unsigned(GetParam()))
            GTEST_SKIP() << "replaying seed " << seed << " in another shard";
        seeds.push_back(seed);
    } else {
        for (int i = 0; i < kEpisodesPerShard; ++i) seeds.push_back(first + unsigned(i));
    }
    Stats stats;
    for (unsigned seed : seeds) {
        std::string fault = Monkey(seed, stats).play();
        if (!fault.empty()) ADD_FAILURE() << fault;
    }
    std::string visited;
    for (auto& name : stats.visited) visited += " " + name;
    std::printf("[ monkey ] shard %d: %ld events, %ld frames, %ld scene changes, %ld exits by Yes; scenes:%s\n",
                GetParam(), stats.events, stats.frames, stats.scenes, stats.exits, visited.c_str());
    EXPECT_GE(stats.events, long(seeds.size()) * kEventsPerEpisode / 2);
}

INSTANTIATE_TEST_SUITE_P(Shards, MonkeyAtScale, ::testing::Range(0, kShards));

// The same monkey, every kind of event on every screen, with the parental gate on: it opens the
// gate again and again and never gets a link out. Seeds of their own, after the plain shards'.
class MonkeyWithTheGate : public EngineTest, public ::testing::WithParamInterface<int> {};

TEST_P(MonkeyWithTheGate, NeverOpensALink) {
    eng::Trace::instance().open("");
    GateRun gate{true, GetParam() % 2 ? eng::Fit::Keep : eng::Fit::Exact};
    Stats stats;
    const unsigned first = unsigned(kShards + GetParam()) * kSeedsPerShard;
    for (int i = 0; i < 10 * kEpisodesPerShard; ++i) {
        std::string fault = Monkey(first + unsigned(i), stats, gate).play();
        if (!fault.empty()) ADD_FAILURE() << fault;
    }
    std::printf("[ monkey ] gate shard %d (%s): %ld events, %ld gates opened, %ld exits by Yes\n", GetParam(),
                eng::fitName(gate.fit), stats.events, stats.gates, stats.exits);
    // It did meet the gate, often: the check above was not idle.
    EXPECT_GE(stats.gates, 20);
}

INSTANTIATE_TEST_SUITE_P(Shards, MonkeyWithTheGate, ::testing::Range(0, 6));

// A sequence too rare for the monkey's dice, found by looking at what it checks: a finger that
// pressed No keeps its menu's attention after Back closed the overlay; lifting it where Yes was
// must not end the game.
TEST(MonkeyFindings, AHiddenYesEndsNothing) {
    auto run =
        playScript("wait 0.5\nback\nwait 1.1\ndown 400 498 1\nback\nmove 240 498 1\nup 240 498 1\nwait 0.5\ndump\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.of("end").empty());
    EXPECT_FALSE(run.of("dump").empty());
}

}  // namespace

// The parental gate before links out: the taps and bridge commands stay those of the menu, only
// the opening waits; a grown-up passes it every time; its close button, the Back key and any
// touch that is not the next digit close it with nothing opened, on the menu and behind the exit
// dialog alike; the trace names each step; the option is a command-line switch.
#include "common/parental_gate.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/layout.h"
#include "engine/runtime/child_options.h"
#include "harness/in_process_game.h"
#include "scenes/scene_layout.h"
#include "support/headless.h"
#include "support/script.h"

namespace {

namespace home = layout::home;
namespace gateAt = layout::gate;

// The exact address a passed gate must open for Rate Us, joined from the build's package id, so
// the tests hold whatever id is built in.
const std::string kOwnLink = std::string("market://details?id=") + PIZZA_OWN_PACKAGE_ID;
const std::string kDeveloperLink =
    std::string("https://") + PIZZA_STORE_WEB_HOST + "/store/apps/developer?id=" + PIZZA_DEVELOPER_ID;

// Flattens the game's trace into one ordered list of short strings, such as "bridge rateUs" or
// "gate cancelled back". Comparing the whole list checks the order of the steps and also that
// nothing else was clicked, opened or started.
class Gate : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Trace::instance().setObserver([this](const char* ev, const nlohmann::json& f) {
            std::string e = ev;
            if (e == "effect") events.push_back("effect " + f.value("file", ""));
            if (e == "bridge") events.push_back("bridge " + f.value("command", ""));
            if (e == "url") events.push_back("url " + f.value("url", ""));
            // The reason is joined on only when the event carries one, so an opening reads "gate
            // opened" with no trailing space and a closing reads "gate cancelled close".
            if (e == "gate")
                events.push_back("gate " + f.value("event", "") + (f.contains("by") ? " " + f.value("by", "") : ""));
            if (e == "transition") events.push_back("transition");
        });
        launch(true);
    }
    // The observer holds this fixture's pointer, so it goes first: nothing traced during the
    // shutdown or by a later test may reach a dead fixture. The options outlive a test too and are
    // put back to their defaults.
    void TearDown() override {
        eng::Trace::instance().setObserver(nullptr);
        in_process::shutDown();
        eng::setChildOptions({});
    }
    // The list is emptied after the launch but before the 30 settling frames, so anything recorded
    // in those frames would show up in a test's expected list.
    void launch(bool gate) {
        in_process::launch(3);
        eng::setChildOptions({.parentalGate = gate});
        events.clear();
        in_process::frames(30);
    }
    static void play(const std::string& script) {
        for (auto& op : in_process::scriptOps(script)) in_process::apply(op);
    }
    // A grown-up reads the words and taps the digits.
    static void passAsAGrownUp() {
        // The whole script is built from the asked digits before any of it is played, because the
        // last right digit closes the gate they are read from.
        ParentalGate* gate = ParentalGate::showing();
        ASSERT_NE(gate, nullptr);
        Script s;
        for (int digit : gate->asked()) s.tap(gateAt::keys[digit]);
        play(s);
    }
    // Needs a running scene that has an exit overlay; neither pointer is checked.
    static bool exitShown() { return in_process::overlayOf(eng::Director::instance().runningScene())->exitShown; }

    std::vector<std::string> events;
};

TEST_F(Gate, OpensInsteadOfTheLinkAfterTheMenusOwnClickAndCommand) {
    for (bool on : {false, true}) {
        launch(on);
        play(Script().tap(home::rateUs));
        std::vector<std::string> want = {"effect m_click.mp3", "bridge rateUs"};
        // With the gate on, the list ends in "gate opened" and no url; with it off, the url
        // follows the command at once. The click and the command come first both ways.
        want.push_back(on ? "gate opened" : "url " + kOwnLink);
        EXPECT_EQ(events, want) << (on ? "gate on" : "gate off");
        EXPECT_EQ(ParentalGate::showing() != nullptr, on);
        in_process::shutDown();
    }
}

TEST_F(Gate, AGrownUpPassesItEveryTimeAndTheLinkOpensOnce) {
    struct Case {
        eng::Vec2 button;
        const char* command;
        std::string link;
    } cases[] = {{home::moreGames, "moreGames", kDeveloperLink}, {home::rateUs, "rateUs", kOwnLink}};
    std::vector<std::vector<int>> asked;
    for (const Case& c : cases) {
        for (int round = 0; round < 25; ++round) {
            events.clear();
            play(Script().tap(c.button));
            ASSERT_NE(ParentalGate::showing(), nullptr);
            const std::vector<int>& digits = ParentalGate::showing()->asked();
            ASSERT_EQ(digits.size(), size_t(gateAt::digits));
            // Digits must differ for the order of taps to matter: the wrong-digit case below taps
            // the third digit in the second's place, which would be right if the two were equal.
            for (size_t i = 0; i < digits.size(); ++i)
                for (size_t j = i + 1; j < digits.size(); ++j) EXPECT_NE(digits[i], digits[j]) << "digits repeat";
            // Copied into the list now, since the reference points into a gate that is gone once
            // it is passed.
            asked.push_back(digits);
            passAsAGrownUp();
            EXPECT_EQ(events, (std::vector<std::string>{"effect m_click.mp3", std::string("bridge ") + c.command,
                                                        "gate opened", "gate passed", "url " + c.link}));
            EXPECT_EQ(ParentalGate::showing(), nullptr);
        }
    }
    // A new question each time, not one to learn by heart.
    std::sort(asked.begin(), asked.end());
    // Sorting comes first because unique only drops equal neighbours. Two buttons of 25 rounds
    // give 50 questions: nine repeats leave 41 and pass, ten leave 40 and fail.
    EXPECT_GT(std::unique(asked.begin(), asked.end()) - asked.begin(), 40);
}

TEST_F(Gate, ClosesWithNothingOpenedByItsButtonTheBackKeyOrAnyOtherTouch) {
    struct Case {
        const char* what;
        const char* by;
        // Takes the digits asked, since which touch is wrong depends on the question of that run.
        std::function<std::string(const std::vector<int>&)> close;
    } cases[] = {
        {"its close button", "close",
         [](const std::vector<int>&) -> std::string { return Script().tap(gateAt::close); }},
        {"the Back key", "back", [](const std::vector<int>&) -> std::string { return Script().back(); }},
        {"a wrong digit", "wrong",
         [](const std::vector<int>& d) -> std::string {
             // The first tap is right, so the gate is already waiting for the second digit; the
             // third is part of the question but out of turn.
             return Script().tap(gateAt::keys[d[0]]).tap(gateAt::keys[d[2]]);
         }},
        {"a touch beside the keys", "wrong",
         [](const std::vector<int>& d) -> std::string {
             return Script().tap(gateAt::keys[d[0]]).tap({320, 700});
         }},
        {"a touch where Play lies beneath", "wrong",
         [](const std::vector<int>&) -> std::string { return Script().tap(home::play); }},
        {"a drag over the right keys", "wrong",
         [](const std::vector<int>& d) -> std::string {
             // The finger comes down at a corner and only then slides to the right key, which must
             // not count as tapping it.
             return Script().drag({20, 20}, gateAt::keys[d[0]], 5);
         }},
    };
    for (const auto& c : cases) {
        launch(true);
        play(Script().tap(home::moreGames));
        ASSERT_NE(ParentalGate::showing(), nullptr);
        // A copy, so the digits stay valid after the gate closes.
        std::vector<int> digits = ParentalGate::showing()->asked();
        events.clear();
        play(c.close(digits));
        // Exactly one event: no url, and no click or transition from a button beneath the touch.
        EXPECT_EQ(events, (std::vector<std::string>{std::string("gate cancelled ") + c.by})) << c.what;
        EXPECT_EQ(ParentalGate::showing(), nullptr) << c.what;
        EXPECT_FALSE(exitShown()) << c.what << ": the Back key reached the menu";
        // The menu answers again as before.
        events.clear();
        play(Script().wait(1.1).tap(home::play));
        EXPECT_EQ(events, (std::vector<std::string>{"effect m_click.mp3", "transition"})) << c.what;
        in_process::shutDown();
    }
}

// A reader reads the words as their script runs (Arabic from the right) and taps each word's digit
// in that order: the gate opens. Tapped the other way round, it closes at the first tap.
TEST_F(Gate, AReaderWhoTapsTheWordsInTheirReadingOrderPassesInEveryScript) {
    struct Case {
        const char* language;
        bool fromRight;
    } cases[] = {{"en", false}, {"de", false}, {"ar", true}, {"hi", false}, {"ja", false}, {"zh-Hant", false}};
    for (const Case& c : cases)
        for (bool backwards : {false, true}) {
            in_process::launch(3);
            eng::setChildOptions({.parentalGate = true, .language = c.language});
            in_process::frames(30);
            play(Script().tap(home::moreGames));
            ParentalGate* gate = ParentalGate::showing();
            ASSERT_NE(gate, nullptr) << c.language;
            // The words as they stand, in the reader's order; each picture names its digit.
            std::vector<std::pair<float, int>> words;
            for (auto& child : gate->children())
                if (std::string name = child->assetName(); name.rfind("g_word_", 0) == 0)
                    words.push_back({c.fromRight ? -child->position().x : child->position().x, name[7] - '0'});
            ASSERT_EQ(words.size(), size_t(gateAt::digits)) << c.language;
            std::sort(words.begin(), words.end());
            if (backwards) std::reverse(words.begin(), words.end());
            events.clear();
            Script s;
            for (auto& [at, digit] : words) s.tap(gateAt::keys[digit]);
            play(s);
            EXPECT_EQ(events.size() >= 1 ? events[0] : "", backwards ? "gate cancelled wrong" : "gate passed")
                << c.language << (backwards ? ", read the wrong way" : "");
            in_process::shutDown();
        }
}

// The menu's link buttons still answer while the exit dialog is up, so a gate can open on top of
// it.
TEST_F(Gate, BehindTheExitDialogItOpensOverItAndLeavesItAsItWas) {
    play(Script().back().wait(1.1).tap(home::moreGames));
    ASSERT_TRUE(exitShown());
    ASSERT_NE(ParentalGate::showing(), nullptr);
    // Its Back key closes the gate only; the dialog stays.
    events.clear();
    play(Script().back());
    EXPECT_EQ(events, (std::vector<std::string>{"gate cancelled back"}));
    EXPECT_TRUE(exitShown());
    // Yes lies under the gate's keypad: a touch there closes the gate and does not end the game.
    play(Script().tap(home::rateUs));
    ASSERT_NE(ParentalGate::showing(), nullptr);
    // Drops the click, command and opening of this second gate, leaving only what the next touch
    // causes.
    events.clear();
    EXPECT_NO_THROW(play(Script().tap(layout::exit::yes)));
    EXPECT_EQ(events, (std::vector<std::string>{"gate cancelled wrong"}));
    play(Script().tap(home::rateUs));
    events.clear();
    passAsAGrownUp();
    EXPECT_EQ(events, (std::vector<std::string>{"gate passed", "url " + kOwnLink}));
    EXPECT_TRUE(exitShown());
}

TEST_F(Gate, OneGateAtATime) {
    play(Script().tap(home::moreGames));
    ParentalGate* first = ParentalGate::showing();
    ASSERT_NE(first, nullptr);
    bool ran = false;
    // A second request is refused while a gate is showing, and its action is dropped rather than
    // queued: ran is still false after the first gate is passed below.
    EXPECT_FALSE(ParentalGate::ask([&] { ran = true; }));
    EXPECT_EQ(ParentalGate::showing(), first);
    events.clear();
    passAsAGrownUp();
    EXPECT_FALSE(ran);
    // The link is still that of the first request.
    EXPECT_EQ(events, (std::vector<std::string>{"gate passed", "url " + kDeveloperLink}));
}

// With touch sounds, each right key ticks and a wrong touch, which closes the gate, has a sound of
// its own; without them the gate is silent, as the design's screens around it expect.
TEST_F(Gate, WithTouchSoundsEachKeyTicksAndAWrongTouchSoundsAsItCloses) {
    for (bool sounds : {true, false}) {
        eng::setChildOptions({.parentalGate = true, .touchSounds = sounds});
        events.clear();
        play(Script().tap(home::moreGames));
        ParentalGate* gate = ParentalGate::showing();
        ASSERT_NE(gate, nullptr);
        std::vector<int> asked = gate->asked();
        const int wrong = (asked[1] + 1) % 10;
        play(Script().tap(gateAt::keys[asked[0]]).tap(gateAt::keys[wrong]));
        EXPECT_EQ(ParentalGate::showing(), nullptr);
        std::vector<std::string> heard;
        for (const std::string& e : events)
            if (e == "effect m_key.mp3" || e == "effect m_wrong.mp3" || e == "gate cancelled wrong") heard.push_back(e);
        if (sounds)
            EXPECT_EQ(heard,
                      (std::vector<std::string>{"effect m_key.mp3", "effect m_wrong.mp3", "gate cancelled wrong"}));
        else
            EXPECT_EQ(heard, (std::vector<std::string>{"gate cancelled wrong"}));
        in_process::frames(90);  // the Back key's and the menu's locks run out
    }
}

TEST(GateOption, IsASwitchOfTheCommandLineAndTheTraceNamesEachStep) {
    auto run = playScript(Script().wait(0.5).tap(home::rateUs).tap(gateAt::close).tap(home::moreGames).back(),
                          {"--parental-gate", "on"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> steps;
    // A missing reason reads as empty here and the space is always added, hence "opened " with a
    // trailing space in the expected steps.
    for (auto& g : run.of("gate")) steps.push_back(g.value("event", "") + " " + g.value("by", ""));
    EXPECT_EQ(steps, (std::vector<std::string>{"opened ", "cancelled close", "opened ", "cancelled back"}));
    // Stops the test here if no gate was traced, as the next check indexes the first one.
    ASSERT_EQ(run.of("gate").size(), 4u);
    EXPECT_EQ(run.of("gate")[0]["asks"].get<std::string>().size(), 4u);
    EXPECT_TRUE(run.of("url").empty());
    // Off, as by default: the design's own links at once.
    auto off = playScript(Script().wait(0.5).tap(home::rateUs), {"--parental-gate", "off"});
    EXPECT_TRUE(off.of("gate").empty());
    EXPECT_EQ(off.of("url").size(), 1u);
    // Each pair is a known switch with a value it does not take. The run must end with status 2
    // and name the switch in its error text, not fall back to a default.
    for (std::vector<std::string> bad :
         {std::vector<std::string>{"--parental-gate", "yes"}, std::vector<std::string>{"--fit", "stretch"}}) {
        auto refused = playScript("wait 0.1\n", bad);
        EXPECT_EQ(refused.status, 2) << bad[0] << " " << bad[1];
        EXPECT_NE(refused.err.find(bad[0]), std::string::npos) << refused.err;
    }
}

// The family switch on the command line of headless play: on, it brings the gate; the gate given
// itself wins over it; its value is checked as the other switches' are.
TEST(GateOption, TheFamilySwitchBringsTheGateUnlessTheGateIsGivenItself) {
    const std::string rate = Script().wait(0.5).tap(home::rateUs);
    auto family = playScript(rate, {"--family", "on"});
    ASSERT_EQ(family.status, 0) << family.err;
    EXPECT_EQ(family.of("gate").size(), 1u);
    EXPECT_TRUE(family.of("url").empty());
    auto gateOff = playScript(rate, {"--family", "on", "--parental-gate", "off"});
    EXPECT_TRUE(gateOff.of("gate").empty());
    EXPECT_EQ(gateOff.of("url").size(), 1u);
    for (const char* option : {"--family", "--flash-safe", "--touch-sounds", "--reduced-motion"}) {
        auto refused = playScript("wait 0.1\n", {option, "yes"});
        EXPECT_EQ(refused.status, 2) << option;
        EXPECT_NE(refused.err.find(option), std::string::npos) << refused.err;
    }
}

}  // namespace

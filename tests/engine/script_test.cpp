// Play scripts: which lines are refused and what a good script turns into.
#include "engine/platform/script.h"

#include <gtest/gtest.h>

#include "engine/platform/runner_common.h"
#include "engine/scene/director.h"

using namespace eng;

namespace {

struct BadLine {
    const char* script;
    int line;
    const char* mentions;
};

class BadScript : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadScript, NamesTheLineAndTheFault) {
    std::vector<ScriptCommand> out;
    ScriptError error;
    EXPECT_FALSE(parseScript(GetParam().script, out, error));
    EXPECT_EQ(error.line, GetParam().line);
    EXPECT_NE(error.message.find(GetParam().mentions), std::string::npos) << error.message;
}

// The two-line rows open with a good command, which shows that the line reported is the faulty one
// and not just the first. A drag's last number is tried on both sides of its range, at 0 and 1001.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadScript,
    ::testing::Values(BadLine{"wait 1\njump 3 4\n", 2, "unknown command"}, BadLine{"tap 10\n", 1, "takes 2"},
                      BadLine{"# comment\n\ntap ten 20\n", 3, "not a number"},
                      BadLine{"shot ../escape.png\n", 1, "plain .png"}, BadLine{"shot /tmp/x.png\n", 1, "plain .png"},
                      BadLine{"shot picture.jpg\n", 1, "plain .png"}, BadLine{"wait -1\n", 1, "wait takes"},
                      BadLine{"frames 2.5\n", 1, "whole number"}, BadLine{"drag 1 2 3 4 0\n", 1, "drag takes"},
                      BadLine{"down 1 2 99\n", 1, "finger"}, BadLine{"quit now\n", 1, "takes 0"},
                      BadLine{"wait 1\ndrag 0 0 10 10 1001\n", 2, "1 to 1000"}));

// Sizes that a script may not pass, each refused with a message that says which.
TEST(Script, LimitsRefuseHugeScriptsLinesAndDrags) {
    struct Case {
        std::string source;
        int line;
        const char* mentions;
    };
    std::string drags;
    for (int i = 0; i < 300; ++i) drags += "drag 0 0 100 100 1000\n";  // 300,600 events
    const Case cases[] = {
        {std::string(kMaxScriptBytes + 1, '\n'), 0, "larger than 1 MiB"},
        {"wait 1\ntap 1 2 " + std::string(kMaxScriptLineBytes, ' ') + "\n", 2, "longer than 1000 bytes"},
        {drags, 200, "more than 200000 input events"},
        // Within every other limit, a script used to ask for up to twelve days of frames.
        {"wait 7200\nwait 7200\ntap 1 2\n", 3, "more than 4 hours of game time"},
        {"frames 864000\nframes 1\n", 2, "more than 4 hours of game time"},
        // One rule decides game time, for one command as for many: a wait used to have a cap of
        // its own (ten hours), which the total always met first.
        {"wait 14400.01\n", 1, "more than 4 hours of game time"},
        {"wait 40000\n", 1, "more than 4 hours of game time"},
        {"wait 1e300\n", 1, "more than 4 hours of game time"},
        {"frames 864001\n", 1, "more than 4 hours of game time"},
        {"frames 1e300\n", 1, "more than 4 hours of game time"},
        // Key codes are the engine's, 0 to 255.
        {"key 256\n", 1, "key code from 0 to 255"},
        {"key 2000000\n", 1, "key code from 0 to 255"},
        {"key -1\n", 1, "key code from 0 to 255"},
        {"key 6.5\n", 1, "key code from 0 to 255"},
    };
    for (const auto& c : cases) {
        std::vector<ScriptCommand> out;
        ScriptError error;
        EXPECT_FALSE(parseScript(c.source, out, error)) << c.mentions;
        EXPECT_EQ(error.line, c.line) << c.mentions;
        EXPECT_NE(error.message.find(c.mentions), std::string::npos) << error.message;
    }
}

// Four hours of game time exactly is still a script; a byte-order mark in front is nothing.
TEST(Script, TakesFourHoursAndAByteOrderMark) {
    std::vector<ScriptCommand> out;
    ScriptError error;
    EXPECT_TRUE(parseScript("wait 14399\nframes 58\ntap 1 2\n", out, error)) << error.message;
    for (const char* edge : {"wait 14400\n", "frames 864000\n", "wait 14400.005\n", "key 0\nkey 255\nwait 14399.9\n"}) {
        out.clear();
        EXPECT_TRUE(parseScript(edge, out, error)) << edge << ": " << error.message;
    }
    out.clear();
    ASSERT_TRUE(parseScript("\xEF\xBB\xBFwait 1\ntap 3 4\n", out, error)) << error.message;
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].kind, ScriptCommand::Wait);
    EXPECT_EQ(out[1].line, 2);
}

// A window takes no screenshots: a `shot` line is refused for it when the script is checked.
TEST(Script, AShotIsRefusedWhereTheRunnerTakesNone) {
    std::vector<ScriptCommand> out;
    ScriptError error;
    EXPECT_TRUE(parseScript("wait 1\nshot a.png\n", out, error)) << error.message;
    out.clear();
    EXPECT_FALSE(parseScript("wait 1\nshot a.png\n", out, error, {.shots = false}));
    EXPECT_EQ(error.line, 2);
    EXPECT_NE(error.message.find("'shot' works only in headless play"), std::string::npos) << error.message;
}

// A bad word is shown short and escaped: no raw control bytes, no NUL cutting the message short.
TEST(Script, MessagesShowBadWordsShortAndEscaped) {
    struct Case {
        std::string source;
        const char* shows;
    };
    // The word of 900 bytes stays below the line limit of 1000, so it is refused as a word and its
    // text reaches the message.
    const Case cases[] = {
        {"tap\x1b[2J 1 2\n", "'tap\\x1b[2J'"},
        {std::string("ta\0p 1 2\n", 10), "'ta\\x00p'"},
        {"tap 1 \xff\xfe\n", "'\\xff\\xfe' is not a number"},
        {std::string(900, 'x') + "\n", "... (900 bytes)"},
    };
    for (const auto& c : cases) {
        std::vector<ScriptCommand> out;
        ScriptError error;
        ASSERT_FALSE(parseScript(c.source, out, error));
        EXPECT_NE(error.message.find(c.shows), std::string::npos) << error.message;
        EXPECT_LT(error.message.size(), 120u) << error.message;
        // Where char is signed, bytes from 0x80 up would be negative and pass for control bytes
        // without the cast.
        for (char ch : error.message) EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20) << error.message;
    }
}

TEST(Script, InputCommandsAreEachFollowedByOneFrame) {
    std::vector<ScriptCommand> cmds;
    ScriptError error;
    ASSERT_TRUE(parseScript("tap 10 20  # a tap\nback\nwait 0.5\ndrag 0 0 30 0 3\ndump\n", cmds, error));
    auto ops = expandScript(cmds);
    std::vector<std::string> kinds;
    for (auto& op : ops) {
        switch (op.kind) {
            case PlayOp::Touch: kinds.push_back("touch" + std::to_string(op.phase)); break;
            case PlayOp::Key: kinds.push_back(op.pressed ? "press" : "release"); break;
            case PlayOp::Frames: kinds.push_back("f" + std::to_string(op.frames)); break;
            case PlayOp::Dump: kinds.push_back("dump"); break;
            default: kinds.push_back("?");
        }
    }
    const int began = int(TouchPhase::Began), moved = int(TouchPhase::Moved), ended = int(TouchPhase::Ended);
    auto t = [](int phase) { return "touch" + std::to_string(phase); };
    // The release's one frame and the 30 of "wait 0.5" are merged into a single f31, while dump
    // adds no frame.
    std::vector<std::string> expected = {t(began), "f1",     t(ended), "f1",     "press", "f1",     "release",
                                         "f31",    t(began), "f1",     t(moved), "f1",    t(moved), "f1",
                                         t(moved), "f1",     t(ended), "f1",     "dump"};
    EXPECT_EQ(kinds, expected);
    // The drag's moves are spread along the line and end on its last point.
    EXPECT_FLOAT_EQ(ops[10].x, 10);
    // The drag goes down at index 8, and its three moves are at 10, 12 and 14 with a frame between
    // them. The first is a third of the way along, at 10, and the last is on the end point. These
    // indices rely on the merged f31 being one entry.
    EXPECT_FLOAT_EQ(ops[14].x, 30);
}

}  // namespace

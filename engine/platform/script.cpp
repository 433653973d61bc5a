/*
 * Reads a play script line by line into commands and stops at the first line that breaks a rule. A
 * line loses its comment, is split into words, has its first word looked up in the table of
 * shapes, and then has its arguments checked against that shape and the command's own range.
 * Running totals of input events and frames bound how long an accepted script can play. They
 * mirror what expandScript makes of the same commands, so a change to one needs the matching
 * change in the other.
 */
#include "engine/platform/script.h"

#include <cctype>
#include <cmath>
#include <map>
#include <sstream>

#include "engine/base/printable.h"

namespace eng {
namespace {

// Tells parseScript how many words to accept and how to read them. The largest `numbers` is drag's
// 5, as many as parseScript sets to zero in a new command.
struct Shape {
    ScriptCommand::Kind kind;
    int numbers;  // required numeric arguments
    bool finger;  // an optional finger id may follow
    bool text;    // one word of text follows instead
};

// Names match by exact case, so "Tap" is unknown. A new command needs an entry here, a case in
// expandScript and, if it sends input, one in inputEvents.
const std::map<std::string, Shape>& shapes() {
    static const std::map<std::string, Shape> table = {
        {"wait", {ScriptCommand::Wait, 1, false, false}},
        {"frames", {ScriptCommand::Frames, 1, false, false}},
        {"tap", {ScriptCommand::Tap, 2, true, false}},
        {"down", {ScriptCommand::Down, 2, true, false}},
        {"move", {ScriptCommand::Move, 2, true, false}},
        {"up", {ScriptCommand::Up, 2, true, false}},
        {"cancel", {ScriptCommand::Cancel, 2, true, false}},
        {"drag", {ScriptCommand::Drag, 5, false, false}},
        {"back", {ScriptCommand::Back, 0, false, false}},
        {"key", {ScriptCommand::Key, 1, false, false}},
        {"background", {ScriptCommand::Background, 0, false, false}},
        {"foreground", {ScriptCommand::Foreground, 0, false, false}},
        {"dump", {ScriptCommand::Dump, 0, false, false}},
        {"shot", {ScriptCommand::Shot, 0, false, true}},
        {"quit", {ScriptCommand::Quit, 0, false, false}},
    };
    return table;
}

// The script's own words in a message: short and escaped, whatever the file held.
// Appended, not added to a literal: GCC 12 warns of an overlap in the inlined insert.
std::string quoted(const std::string& word) {
    std::string out = "'";
    out += printable(word, 40);
    out += '\'';
    return out;
}

// Input events a command stands for once expanded (see expandScript).
long inputEvents(const ScriptCommand& cmd) {
    // The result also counts the frames that follow the events, one for each. Drag's count is cast
    // here after parseScript has checked its range.
    switch (cmd.kind) {
        case ScriptCommand::Tap:
        case ScriptCommand::Back:
        case ScriptCommand::Key: return 2;
        case ScriptCommand::Down:
        case ScriptCommand::Move:
        case ScriptCommand::Up:
        case ScriptCommand::Cancel:
        case ScriptCommand::Background:
        case ScriptCommand::Foreground: return 1;
        case ScriptCommand::Drag: return long(cmd.numbers[4]) + 2;
        default: return 0;
    }
}

// The whole word must be a number: "12x" is refused because reading stops before the end, and
// "1e400" because it does not fit a double.
bool readNumber(const std::string& word, double& out) {
    std::istringstream in(word);
    in >> out;
    return !in.fail() && in.eof() && std::isfinite(out);
}

// A screenshot name is a plain file name: no folders, no way out of the shots folder.
bool validShotName(const std::string& name) {
    // Five characters is the shortest name with something before the ending, as in "a.png".
    if (name.size() < 5 || name.size() > 128 || name.substr(name.size() - 4) != ".png") return false;
    if (name[0] == '.') return false;
    // The cast matters: std::isalnum is undefined for a negative char, which a byte above 127 can
    // be.
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
    return true;
}

}  // namespace

// Commands are appended to `out`, which is not cleared, and those before a bad line stay in it.
// `error` is written on failure alone.
bool parseScript(const std::string& source, std::vector<ScriptCommand>& out, ScriptError& error,
                 ScriptAbilities abilities) {
    // A UTF-8 byte order mark is skipped; left in, it would stick to the first word and make it an
    // unknown command.
    std::istringstream lines(source.starts_with("\xEF\xBB\xBF") ? source.substr(3) : source);
    std::string raw;
    int number = 0;
    long events = 0, frames = 0;
    auto fail = [&](const std::string& msg) {
        error = {number, msg};
        return false;
    };
    if (source.size() > kMaxScriptBytes)
        return fail("the script is larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB");
    while (std::getline(lines, raw)) {
        ++number;
        // Measured before the comment is cut off, so a long comment counts too.
        if (raw.size() > kMaxScriptLineBytes)
            return fail("the line is longer than " + std::to_string(kMaxScriptLineBytes) + " bytes");
        // A '#' cuts even inside a word: "shot a#b.png" is read as "shot a" and refused for its
        // name.
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        std::vector<std::string> w;
        // Splitting on white space also drops the carriage return of a Windows line end.
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        auto found = shapes().find(w[0]);
        if (found == shapes().end()) return fail("unknown command " + quoted(w[0]));
        const Shape& shape = found->second;
        ScriptCommand cmd{shape.kind, number, {0, 0, 0, 0, 0}, 0, {}};
        size_t args = w.size() - 1;
        if (shape.text) {
            if (!abilities.shots)
                return fail("'shot' works only in headless play (--headless): a window takes no screenshots");
            if (args != 1) return fail(quoted(w[0]) + " takes one file name");
            if (!validShotName(w[1]))
                return fail(quoted(w[1]) + " is not a plain .png file name (letters, digits, '_', '-', '.')");
            cmd.text = w[1];
        } else {
            // For tap, `most` is 3: "tap 10 20" uses finger 0, "tap 10 20 3" uses finger 3, and
            // "tap 10" is refused.
            size_t most = shape.numbers + (shape.finger ? 1 : 0);
            if (args < size_t(shape.numbers) || args > most)
                return fail(quoted(w[0]) + " takes " + std::to_string(shape.numbers) + " number(s)" +
                            (shape.finger ? " and an optional finger id" : "") + ", got " + std::to_string(args));
            for (int i = 0; i < shape.numbers; ++i)
                if (!readNumber(w[i + 1], cmd.numbers[i])) return fail(quoted(w[i + 1]) + " is not a number");
            if (args == most && shape.finger) {
                double f = 0;
                if (!readNumber(w.back(), f) || f < 0 || f > 9 || f != std::floor(f))
                    return fail("finger id must be a whole number from 0 to 9");
                cmd.finger = int(f);
            }
        }
        // These ranges are checked before inputEvents and expandScript convert the numbers to
        // whole ones, and drag's minimum of 1 gives it at least one move.
        switch (cmd.kind) {
            case ScriptCommand::Wait:
                if (cmd.numbers[0] < 0) return fail("wait takes 0 or more seconds");
                break;
            case ScriptCommand::Frames:
                if (cmd.numbers[0] < 0 || cmd.numbers[0] != std::floor(cmd.numbers[0]))
                    return fail(quoted(w[0]) + " takes a whole number");
                break;
            case ScriptCommand::Key:
                if (cmd.numbers[0] < 0 || cmd.numbers[0] != std::floor(cmd.numbers[0]) || cmd.numbers[0] > kMaxKeyCode)
                    return fail("key takes a whole key code from 0 to " + std::to_string(kMaxKeyCode));
                break;
            case ScriptCommand::Drag:
                if (cmd.numbers[4] < 1 || cmd.numbers[4] != std::floor(cmd.numbers[4]) ||
                    cmd.numbers[4] > kMaxDragMoves)
                    return fail("drag takes a whole number of moves from 1 to " + std::to_string(kMaxDragMoves));
                break;
            default: break;
        }
        events += inputEvents(cmd);
        if (events > kMaxScriptInputEvents)
            return fail("the script holds more than " + std::to_string(kMaxScriptInputEvents) + " input events");
        // Every input event is followed by a frame. A command asking for more than the whole
        // allowance is refused by the same rule before it is counted, so no count overflows.
        double asked = cmd.kind == ScriptCommand::Wait     ? std::round(cmd.numbers[0] * 60)
                       : cmd.kind == ScriptCommand::Frames ? cmd.numbers[0]
                                                           : 0;
        // The comparison is made in double before the cast, since converting a double too large
        // for long is undefined. "tap 10 20" adds 2 frames and "wait 0.5" adds 30, the 32 that
        // expandScript produces.
        if (asked <= double(kMaxScriptFrames)) frames += inputEvents(cmd) + long(asked);
        if (asked > double(kMaxScriptFrames) || frames > kMaxScriptFrames)
            return fail("the script asks for more than " + std::to_string(kMaxScriptSeconds / 3600) +
                        " hours of game time");
        out.push_back(std::move(cmd));
    }
    // A script of blank lines and comments is accepted and adds nothing. Lines after a quit are
    // checked like the others, though play ends at the quit.
    return true;
}

}  // namespace eng

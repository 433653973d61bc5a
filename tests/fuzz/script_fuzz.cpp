// libFuzzer target: play scripts. Whatever the bytes, parsing ends without a crash; a refusal
// names a line and gives a short message without control bytes; an accepted script stays within
// the limits (finite numbers, bounded drags and events).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string source(reinterpret_cast<const char*>(data), size);
    std::vector<eng::ScriptCommand> commands;
    eng::ScriptError error;
    if (!eng::parseScript(source, commands, error)) {
        if (error.line < 0 || error.message.empty() || error.message.size() > 200) __builtin_trap();
        for (char c : error.message)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) __builtin_trap();
        return 0;
    }
    long moves = 0;
    for (const auto& c : commands) {
        for (double n : c.numbers)
            if (!std::isfinite(n)) __builtin_trap();
        if (c.finger < 0 || c.finger > 9) __builtin_trap();
        if (c.kind == eng::ScriptCommand::Drag) {
            if (c.numbers[4] < 1 || c.numbers[4] > eng::kMaxDragMoves) __builtin_trap();
            moves += long(c.numbers[4]);
        }
    }
    if (moves > eng::kMaxScriptInputEvents) __builtin_trap();
    return 0;
}

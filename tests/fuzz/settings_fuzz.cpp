// libFuzzer target: the settings file's text as the store reads it. Whatever the bytes, parsing
// ends without a crash, every value reads as an int without undefined behaviour, and what the
// store would write back (with a choice added) reads back as the same members.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/store/settings_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    eng::SettingsMembers members;
    std::string fault;
    if (!eng::parseSettings(text, members, fault)) {
        if (fault.empty()) __builtin_trap();  // a refusal always says why
        return 0;
    }
    for (auto& [key, member] : members) {
        int v = eng::settingAsInteger(member.value, 7);
        char first = member.value.empty() ? 0 : member.value[0];
        bool number = first == '-' || (first >= '0' && first <= '9');
        if (!number && v != 7) __builtin_trap();
    }
    members["Pizza"] = {"\"Pizza\"", "1"};
    std::string written = eng::settingsText(members);
    eng::SettingsMembers again;
    if (!eng::parseSettings(written, again, fault) && written.size() <= eng::kMaxSettingsBytes) __builtin_trap();
    if (written.size() <= eng::kMaxSettingsBytes) {
        if (again.size() != members.size()) __builtin_trap();
        for (auto& [key, member] : members) {
            auto it = again.find(key);
            if (it == again.end() || it->second.key != member.key || it->second.value != member.value) __builtin_trap();
        }
    }
    return 0;
}

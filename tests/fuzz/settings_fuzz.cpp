// libFuzzer target: the settings file's text as the store reads it. Whatever the bytes, parsing
// ends without a crash, every value reads as an int without undefined behaviour, and what was
// read can be written back (the store saves what it holds).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    nlohmann::json store;
    std::string fault;
    if (!eng::parseSettings(text, store, fault)) {
        if (fault.empty()) __builtin_trap();  // a refusal always says why
        return 0;
    }
    if (!store.is_object()) __builtin_trap();
    for (auto& [key, value] : store.items()) {
        int v = eng::settingAsInteger(value, 7);
        if (!value.is_number() && v != 7) __builtin_trap();
    }
    store["Pizza"] = 1;
    (void)store.dump(2);
    return 0;
}

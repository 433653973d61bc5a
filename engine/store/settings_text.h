// The settings file's text. It is read by a checker of our own rather than into a JSON tree: the
// nesting depth is bounded (a file of nested arrays otherwise takes seconds to read and overflows
// the stack when written back), and each member's value is kept as the text it was written in, so
// a value the game does not know (1e400, a 30-digit integer) is written back exactly as it came.
// The text is written compactly, one line.
#pragma once

#include <cstddef>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace eng {

// A settings file holds a handful of keys; anything larger is not one of ours.
constexpr size_t kMaxSettingsBytes = size_t(1) << 20;
// Deeper nesting makes a file damaged; a store of ours nests one level.
constexpr int kMaxSettingsDepth = 64;

// One member: its key as written (a JSON string, quotes included) and its value's JSON text,
// both without the whitespace around and inside them.
struct StoredMember {
    std::string key, value;
};
// The members by their key's text; a key written twice keeps its last value, as JSON readers do.
using SettingsMembers = std::map<std::string, StoredMember>;

// The text of a settings file as a store: true with its members, or false with what is wrong.
bool parseSettings(const std::string& text, SettingsMembers& out, std::string& fault);
// The members as the file's text: one JSON object on one line, keys in order.
std::string settingsText(const SettingsMembers& members);

// A stored value read as an integer: a number within int's range (a fraction is cut off), else
// the default.
int settingAsInteger(const nlohmann::json& value, int defaultValue);
int settingAsInteger(const std::string& json, int defaultValue);

}  // namespace eng

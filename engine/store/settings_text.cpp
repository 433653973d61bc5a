/*
 * Turns the JSON text of a settings file into members that keep their original spelling, and turns
 * members back into text. parseSettings checks the size, then walks the text with a Scanner, whose
 * methods share one position and give up at the first fault without stepping back. Values are
 * checked and copied but not interpreted; keys are also decoded, so that two spellings of one name
 * meet in the map. settingAsInteger makes sense of a value's text only when a number is asked for.
 */
#include "engine/store/settings_text.h"

#include <climits>
#include <cstdint>

namespace eng {
namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHex(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Checks JSON text (RFC 8259) and copies each value without its whitespace.
class Scanner {
public:
    explicit Scanner(const std::string& text) : t_(text) {}
    bool tooDeep() const { return tooDeep_; }
    bool atEnd() {
        space();
        return at_ == t_.size();
    }
    void space() {
        while (at_ < t_.size() && isSpace(t_[at_])) ++at_;
    }
    bool peek(char c) {
        space();
        return at_ < t_.size() && t_[at_] == c;
    }
    bool take(char c) {
        if (!peek(c)) return false;
        ++at_;
        return true;
    }
    // A value at `depth` (the file's object is at 1), appended to `out` without whitespace.
    bool value(int depth, std::string& out) {
        space();
        if (at_ >= t_.size()) return false;
        char c = t_[at_];
        if (c == '{' || c == '[') return container(depth + 1, out);
        if (c == '"') return string(out);
        if (c == '-' || isDigit(c)) return number(out);
        // Only the word's letters are compared: in truex the x stays unread and fails the next
        // take or atEnd.
        for (const char* word : {"true", "false", "null"}) {
            if (t_.compare(at_, std::char_traits<char>::length(word), word) == 0) {
                out += word;
                at_ += std::char_traits<char>::length(word);
                return true;
            }
        }
        return false;
    }
    bool string(std::string& out) {
        // Callers have already skipped to the quote; whitespace before it would otherwise be
        // copied, since start is fixed before take.
        size_t start = at_;
        if (!take('"')) return false;
        while (at_ < t_.size()) {
            unsigned char c = static_cast<unsigned char>(t_[at_]);
            if (c == '"') {
                ++at_;
                out.append(t_, start, at_ - start);
                return true;
            }
            if (c < 0x20) return false;
            if (c == '\\') {
                if (++at_ >= t_.size()) return false;
                char e = t_[at_];
                if (e == 'u') {
                    for (int i = 1; i <= 4; ++i)
                        if (at_ + i >= t_.size() || !isHex(t_[at_ + i])) return false;
                    at_ += 5;
                } else if (std::string_view("\"\\/bfnrt").find(e) != std::string_view::npos) {
                    ++at_;
                } else {
                    return false;
                }
                continue;
            }
            if (!utf8()) return false;
        }
        return false;
    }
    // Separate from value(): the object's members are the store's.
    bool member(std::string& key, std::string& json, int depth) {
        key.clear(), json.clear();
        return peek('"') && string(key) && take(':') && value(depth, json);
    }

private:
    bool container(int depth, std::string& out) {
        // Bounds the recursion between value and container. A member's value starts from depth 1,
        // so 63 arrays nested in it reach 64 and pass, and one more is refused.
        if (depth > kMaxSettingsDepth) {
            tooDeep_ = true;
            return false;
        }
        char open = t_[at_++], close = open == '{' ? '}' : ']';
        out += open;
        if (take(close)) return out += close, true;
        for (;;) {
            if (open == '{') {
                if (!peek('"') || !string(out) || !take(':')) return false;
                out += ':';
            }
            if (!value(depth, out)) return false;
            if (take(close)) return out += close, true;
            if (!take(',')) return false;
            out += ',';
        }
    }
    bool number(std::string& out) {
        size_t start = at_;
        if (t_[at_] == '-') ++at_;
        // A leading zero stands alone: 01 is read as 0, and the 1 left over fails whatever the
        // caller expects next.
        if (at_ < t_.size() && t_[at_] == '0')
            ++at_;
        else if (!digits())
            return false;
        if (at_ < t_.size() && t_[at_] == '.' && (++at_, !digits())) return false;
        if (at_ < t_.size() && (t_[at_] == 'e' || t_[at_] == 'E')) {
            ++at_;
            if (at_ < t_.size() && (t_[at_] == '+' || t_[at_] == '-')) ++at_;
            if (!digits()) return false;
        }
        out.append(t_, start, at_ - start);
        return true;
    }
    bool digits() {
        size_t start = at_;
        while (at_ < t_.size() && isDigit(t_[at_])) ++at_;
        return at_ > start;
    }
    // One character of UTF-8, as JSON text must be: no overlong forms, no surrogates.
    bool utf8() {
        // Past the end this gives 0, which is no continuation byte, so a character cut short by
        // the end of the text is refused without reading beyond it.
        auto byte = [&](size_t i) { return at_ + i < t_.size() ? static_cast<unsigned char>(t_[at_ + i]) : 0u; };
        unsigned c = byte(0);
        size_t n = c < 0x80                 ? 1
                   : c >= 0xC2 && c <= 0xDF ? 2
                   : c >= 0xE0 && c <= 0xEF ? 3
                   : c >= 0xF0 && c <= 0xF4 ? 4
                                            : 0;
        if (n == 0) return false;
        for (size_t i = 1; i < n; ++i)
            if ((byte(i) & 0xC0) != 0x80) return false;
        unsigned c1 = byte(1);
        // The second byte settles what the first leaves open: ED A0 80 would be the surrogate
        // U+D800, and F4 90 80 80 would lie beyond U+10FFFF.
        if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F) || (c == 0xF0 && c1 < 0x90) ||
            (c == 0xF4 && c1 > 0x8F))
            return false;
        at_ += n;
        return true;
    }

    // A reference, so the text must outlive the Scanner.
    const std::string& t_;
    size_t at_ = 0;
    bool tooDeep_ = false;
};

}  // namespace

bool parseSettings(const std::string& text, SettingsMembers& out, std::string& fault) {
    static_assert(kMaxSettingsBytes == 1 << 20, "the message names the limit");
    // The one rule of the file's size: the store reads a byte past the limit, so this decides.
    if (text.size() > kMaxSettingsBytes) {
        fault = "larger than 1 MiB";
        return false;
    }
    // Some editors begin a file they save with a UTF-8 byte-order mark; it is no part of the JSON.
    static const std::string kByteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(kByteOrderMark)) return parseSettings(text.substr(kByteOrderMark.size()), out, fault);
    Scanner scan(text);
    auto refuse = [&](const char* why) {
        fault = scan.tooDeep() ? "nested deeper than " + std::to_string(kMaxSettingsDepth) + " levels" : why;
        return false;
    };
    if (scan.atEnd()) return refuse("empty");
    // Filled aside and moved to out only at the end, so a refused text leaves out as it was.
    SettingsMembers members;
    if (!scan.take('{')) {
        std::string ignored;
        // Tells sound JSON of another kind from broken text: [1] is not a JSON object, [1 is not
        // valid JSON.
        return refuse(scan.value(0, ignored) && scan.atEnd() ? "not a JSON object" : "not valid JSON");
    }
    if (!scan.take('}')) {
        for (;;) {
            StoredMember m;
            if (!scan.member(m.key, m.value, 1)) return refuse("not valid JSON");
            auto decoded = nlohmann::json::parse(m.key, nullptr, /*allow_exceptions=*/false);
            if (!decoded.is_string()) return refuse("not valid JSON");
            members[decoded.get<std::string>()] = std::move(m);
            if (scan.take('}')) break;
            if (!scan.take(',')) return refuse("not valid JSON");
        }
    }
    if (!scan.atEnd()) return refuse("not valid JSON");
    out = std::move(members);
    return true;
}

std::string settingsText(const SettingsMembers& members) {
    std::string text = "{";
    for (const auto& [name, m] : members) {
        // Longer than the opening brace means a member is already there, so an empty map gives {}
        // and no stray comma.
        if (text.size() > 1) text += ',';
        text += m.key + ':' + m.value;
    }
    return text + "}\n";
}

int settingAsInteger(const nlohmann::json& value, int defaultValue) {
    // Unsigned goes first because is_number_integer is true for it too, and a value above the
    // int64_t range would wrap there: 18446744073709551615 would come out as -1.
    if (value.is_number_unsigned()) {
        auto v = value.get<std::uint64_t>();
        return v <= std::uint64_t(INT_MAX) ? int(v) : defaultValue;
    }
    if (value.is_number_integer()) {
        auto v = value.get<std::int64_t>();
        return v >= INT_MIN && v <= INT_MAX ? int(v) : defaultValue;
    }
    if (value.is_number_float()) {
        // The range is checked before the cast, as converting a double outside int's range is
        // undefined: 2147483647.9 gives 2147483647, while 2147483648.0 gives the default.
        double v = value.get<double>();
        // Written so that NaN fails too; anything in (INT_MIN - 1, INT_MAX + 1) cuts to an int.
        if (v > double(INT_MIN) - 1.0 && v < double(INT_MAX) + 1.0) return int(v);
    }
    return defaultValue;
}

int settingAsInteger(const std::string& json, int defaultValue) {
    // Only a number can be one; a number too large for a double (1e400) is none.
    if (json.empty() || !(json[0] == '-' || isDigit(json[0]))) return defaultValue;
    // An integer too long for 64 bits is parsed as a double, so it fails the range check and gives
    // the default.
    auto value = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    return value.is_discarded() ? defaultValue : settingAsInteger(value, defaultValue);
}

}  // namespace eng

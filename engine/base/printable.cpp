#include "engine/base/printable.h"

namespace eng {
namespace {

// Length of the well-formed UTF-8 sequence that starts at text[i] (1 to 4), or 0 when it is not one.
size_t utf8Length(std::string_view text, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char c = byte(i);
    size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (c < 0x80) return 1;
    if (n == 0 || c > 0xF4 || i + n > text.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // No overlong forms, no surrogates, nothing past U+10FFFF.
    unsigned char second = byte(i + 1);
    if (c == 0xE0 && second < 0xA0) return 0;
    if (c == 0xED && second >= 0xA0) return 0;
    if (c == 0xF0 && second < 0x90) return 0;
    if (c == 0xF4 && second >= 0x90) return 0;
    // U+0080 to U+009F are control codes too (some terminals take U+009B as an escape).
    if (c == 0xC2 && second < 0xA0) return 0;
    return n;
}

}  // namespace

std::string printable(std::string_view text, size_t limit) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    size_t i = 0;
    while (i < text.size() && out.size() < limit) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t n = utf8Length(text, i);
        if (n == 1 && c >= 0x20 && c != 0x7f && c != '\\') {
            out.push_back(char(c));
        } else if (n > 1) {
            out.append(text.substr(i, n));
        } else if (c == '\\') {
            out += "\\\\";
            n = 1;
        } else {
            out += "\\x";
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
            n = 1;
        }
        i += n;
    }
    if (i < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

}  // namespace eng

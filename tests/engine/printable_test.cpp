// Untrusted text in messages: escaped where it could upset a terminal, cut where it is long.
#include "engine/base/printable.h"

#include <gtest/gtest.h>

namespace {

// Runs printable over a table of texts, each with a limit, and compares the result exactly with
// the expected string.
struct Shown {
    std::string text;
    // Not a hard cap: with limit 4, the second three-byte character starts at byte 3 and is kept
    // whole, so six bytes show; the suffix gives the full length, 7.
    size_t limit;
    std::string expected;
};

class Printable : public ::testing::TestWithParam<Shown> {};

TEST_P(Printable, EscapesAndCuts) {
    EXPECT_EQ(eng::printable(GetParam().text, GetParam().limit), GetParam().expected);
}

// Malformed UTF-8, such as an overlong form or a surrogate, is escaped byte by byte, and so is the
// valid but unprintable control U+009B. Its literal is split so the hex escape doesn't swallow the
// 2.
INSTANTIATE_TEST_SUITE_P(
    Texts, Printable,
    ::testing::Values(Shown{"settings.json", 60, "settings.json"}, Shown{"p\xc3\xa2te", 60, "p\xc3\xa2te"},
                      Shown{"a\nb\tc\x1b[31m", 60, "a\\x0ab\\x09c\\x1b[31m"},
                      Shown{std::string("a\0b", 3), 60, "a\\x00b"}, Shown{"back\\slash", 60, "back\\\\slash"},
                      Shown{"\xff\xc3(\xe0\x80\x80\xed\xa0\x80", 60, "\\xff\\xc3(\\xe0\\x80\\x80\\xed\\xa0\\x80"},
                      Shown{"\xc2\x9b"
                            "2J",
                            60, "\\xc2\\x9b2J"},
                      Shown{std::string(100, 'x'), 4, "xxxx... (100 bytes)"},
                      // A cut never splits a character.
                      Shown{"\xe2\x82\xac\xe2\x82\xac", 4, "\xe2\x82\xac\xe2\x82\xac"},
                      Shown{"\xe2\x82\xac\xe2\x82\xac!", 4, "\xe2\x82\xac\xe2\x82\xac... (7 bytes)"}));

}  // namespace

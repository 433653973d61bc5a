// The game in another language: the chosen language's pictures replace the English ones with the
// same names, nothing else changes, an unknown language is English without a word, and a scripted
// run ignores the machine's locale.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "engine/base/geometry.h"
#include "stages/stage_layout.h"
#include "support/engine_fixture.h"
#include "support/headless.h"
#include "support/rgba_picture.h"
#include "support/script.h"

namespace {

// A shot of the game, as a picture file is read.
using Shot = RgbaPicture;

// The sauce stage 3 s in, with the given extra options (and LANG for the run, when given).
Shot sauceStage(std::vector<std::string> args, const std::optional<std::string>& lang = {}) {
    const char* old = std::getenv("LANG");
    std::string saved = old ? old : "";
    if (lang) setenv("LANG", lang->c_str(), 1);
    args.insert(args.begin(), {"--start", "Play5"});
    auto run = playScript(Script().wait(3).shot("sauce.png"), args);
    if (lang) old ? setenv("LANG", saved.c_str(), 1) : unsetenv("LANG");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.of("warning").empty()) << run.of("warning")[0];
    return loadRgba(run.dir + "/shots/sauce.png");
}

// Pixels that differ, and how many of them lie outside the box (design points, y up).
struct Changes {
    int inside = 0, outside = 0;
};
// Two draws of one frame may differ by a step or two of rounding (under load a picture is
// sometimes drawn before it is decoded ahead, through another path): that is the same pixel.
bool samePixel(const Shot& a, const Shot& b, size_t i) {
    for (int k = 0; k < 4; ++k)
        if (std::abs(int(a.px[i + k]) - int(b.px[i + k])) > 3) return false;
    return true;
}

Changes compare(const Shot& a, const Shot& b, eng::Vec2 centre, eng::Size size) {
    Changes c;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
            size_t i = (size_t(y) * a.w + x) * 4;
            if (samePixel(a, b, i)) continue;
            float dx = std::abs(x + 0.5f - centre.x), dy = std::abs(a.h - y - 0.5f - centre.y);
            (dx <= size.width / 2 && dy <= size.height / 2 ? c.inside : c.outside)++;
        }
    return c;
}

TEST(Languages, TheChosenLanguageChangesOnlyTheWords) {
    Shot en = sauceStage({});
    ASSERT_EQ(en.w, 640);
    ASSERT_EQ(en.px.size(), 640u * 1096 * 4);
    for (const char* lang : {"de", "ar", "hi", "ja"}) {
        Shot other = sauceStage({"--lang", lang});
        ASSERT_EQ(other.px.size(), en.px.size()) << lang;
        Changes c = compare(en, other, layout::stage::caption, {300, 80});  // "p5_text.png"
        EXPECT_GT(c.inside, 500) << lang;
        EXPECT_EQ(c.outside, 0) << lang;
    }
}

// Empty when the shots show the same frame, else where they differ.
std::string differences(const Shot& a, const Shot& b) {
    if (a.px.size() != b.px.size() || a.px.empty()) return "no shot, or another size";
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1, n = 0;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
            if (samePixel(a, b, (size_t(y) * a.w + x) * 4)) continue;
            ++n, x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    if (!n) return "";
    return std::to_string(n) + " pixels differ in x " + std::to_string(x0) + ".." + std::to_string(x1) + ", y " +
           std::to_string(y0) + ".." + std::to_string(y1) + " (from the top)";
}

TEST(Languages, AnUnknownLanguageAndTheMachinesLocaleLeaveAScriptedRunInEnglish) {
    Shot en = sauceStage({});
    for (const Shot& same :
         {sauceStage({"--lang", "xx"}), sauceStage({"--lang", "en-GB,de"}), sauceStage({}, std::string("de_DE.UTF-8"))})
        EXPECT_EQ(differences(same, en), "");
    // The same locale asked for in so many words is honoured, in any spelling.
    Shot de = sauceStage({"--lang", "de"});
    EXPECT_NE(differences(de, en), "");
    for (const Shot& same : {sauceStage({"--lang", "de_DE.UTF-8"}), sauceStage({"--lang", "sv, de-AT"})})
        EXPECT_EQ(differences(same, de), "");
}

// Chinese comes in the script its region reads: Taiwan and Hong Kong the traditional characters,
// the mainland the simplified ones, however the tag is written.
TEST(Languages, ChineseIsShownInTheScriptOfItsRegion) {
    Shot hans = sauceStage({"--lang", "zh-Hans"}), hant = sauceStage({"--lang", "zh-Hant"});
    EXPECT_NE(differences(hans, hant), "");
    for (const char* tag : {"zh-TW", "zh_HK.UTF-8", "zh-Hant-TW"})
        EXPECT_EQ(differences(sauceStage({"--lang", tag}), hant), "") << tag;
    for (const char* tag : {"zh-CN", "zh", "zh_SG"})
        EXPECT_EQ(differences(sauceStage({"--lang", tag}), hans), "") << tag;
}

}  // namespace

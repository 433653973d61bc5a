// The children's options: which language is asked for on each platform, which picture folder
// serves it, and the one lookup that turns a picture's name into the language's file or the base one.
#include "engine/runtime/child_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "engine/assets/texture.h"
#include "engine/scene/director.h"
#include "support/engine_fixture.h"

using namespace eng;

namespace {

// The tests feed tables of wishes through three steps: wantedLanguages turns an option or the
// environment into a list, matchLanguage picks one entry the picture folders can serve, and
// assetPath turns a picture's name into a path for it. The last test checks the outcome of all
// three after applyChildOptions. envOf replaces the machine's environment with a map of its own: a
// name not in it gives nullptr, one set to nothing gives "", and the pointer is good only while
// that reader's map lives. Root, language and options outlive a test, so they are put back.
EnvReader envOf(std::map<std::string, std::string> vars) {
    return [vars = std::move(vars)](const char* name) -> const char* {
        auto it = vars.find(name);
        return it == vars.end() ? nullptr : it->second.c_str();
    };
}

TEST(ChildOptions, TheLanguageAskedForComesFromTheOptionElseTheWindowsLocale) {
    struct Case {
        std::string option;
        Platform platform;
        std::map<std::string, std::string> env;
        std::vector<std::string> wanted;
    };
    const std::map<std::string, std::string> all = {
        {"LC_ALL", "fr_FR.UTF-8"}, {"LC_MESSAGES", "de_DE.UTF-8"}, {"LANG", "ja_JP.UTF-8"}};
    // An option wins over every variable and is split at its commas, spaces dropped. Without one,
    // LC_ALL comes before LC_MESSAGES and LANG. An empty LC_ALL is passed over, so de_DE.UTF-8 is
    // found behind it, but POSIX is an answer: it ends the search with no language although LANG
    // says de_DE.
    const Case cases[] = {
        {"de", Platform::Window, all, {"de"}},
        {"fr-CA, fr,en", Platform::Web, {}, {"fr-CA", "fr", "en"}},
        {"", Platform::Window, all, {"fr_FR.UTF-8"}},
        {"", Platform::Window, {{"LC_ALL", ""}, {"LC_MESSAGES", "de_DE.UTF-8"}, {"LANG", "ja_JP"}}, {"de_DE.UTF-8"}},
        {"", Platform::Window, {{"LANG", "ja_JP.UTF-8"}}, {"ja_JP.UTF-8"}},
        {"", Platform::Window, {{"LANG", "C.UTF-8"}}, {}},
        {"", Platform::Window, {{"LC_ALL", "POSIX"}, {"LANG", "de_DE"}}, {}},
        {"", Platform::Window, {}, {}},
        // A scripted run and a page never read the machine's locale.
        {"", Platform::Headless, all, {}},
        {"", Platform::Web, all, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wantedLanguages(c.option, c.platform, envOf(c.env)), c.wanted) << c.option << " " << int(c.platform);
}

TEST(ChildOptions, TheFirstLanguageThePicturesComeInIsChosenElseEnglish) {
    const std::vector<std::string> folders = {"zh-Hans", "pt-BR", "de", "ar", "ja", "zh-Hant"};
    struct Case {
        std::vector<std::string> wanted;
        std::string chosen;
    };
    const Case cases[] = {
        {{"de"}, "de"},
        {{"de_AT.UTF-8@euro"}, "de"},
        {{"DE-de"}, "de"},
        {{"pt_PT"}, "pt-BR"},
        {{"pt-br"}, "pt-BR"},
        {{"zh-CN"}, "zh-Hans"},
        {{"zh"}, "zh-Hans"},
        {{"xx", "ja-JP"}, "ja"},
        {{"zh_TW.UTF-8"}, "zh-Hant"},
        {{"zh-HK"}, "zh-Hant"},
        {{"zh-MO"}, "zh-Hant"},
        {{"zh-Hant"}, "zh-Hant"},
        {{"zh-Hant-CN"}, "zh-Hant"},
        {{"zh_CN.UTF-8"}, "zh-Hans"},
        {{"zh-SG"}, "zh-Hans"},
        {{"zh-Hans-HK"}, "zh-Hans"},
        {{"en-GB", "de"}, "en"},
        {{"sv"}, "en"},
        {{"", "-"}, "en"},
        {{}, "en"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matchLanguage(c.wanted, folders), c.chosen) << testing::PrintToString(c.wanted);
    // Where only one script is served, Chinese of either script finds it.
    EXPECT_EQ(matchLanguage({"zh-TW"}, {"zh-Hans", "ja"}), "zh-Hans");
    EXPECT_EQ(matchLanguage({"zh-CN"}, {"zh-Hant", "ja"}), "zh-Hant");
}

// A base folder with two pictures and two language folders that hold only p5_text.png, so
// p1_bg.jpg has to fall back.
class AssetLanguage : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        oldRoot = assetRoot();
        std::filesystem::create_directories(dir + "/de");
        std::filesystem::create_directories(dir + "/ja");
        // One letter is enough content: these tests look only at which path is chosen and decode
        // nothing.
        for (const char* f : {"/p5_text.png", "/p1_bg.jpg", "/de/p5_text.png", "/ja/p5_text.png"})
            std::ofstream(dir + f) << "x";
        setAssetRoot(dir);
    }
    void TearDown() override {
        // The language and root set here would otherwise still apply to the tests that run after
        // this one.
        setAssetLanguage("");
        setAssetRoot(oldRoot);
        EngineTest::TearDown();
    }
    std::string oldRoot;
};

TEST_F(AssetLanguage, ANameIsTheLanguageFoldersFileWhenItHasOneElseTheBaseFile) {
    EXPECT_EQ(assetPath("p5_text.png"), dir + "/p5_text.png");
    setAssetLanguage("de");
    EXPECT_EQ(assetPath("p5_text.png"), dir + "/de/p5_text.png");
    EXPECT_EQ(assetPath("p1_bg.jpg"), dir + "/p1_bg.jpg");
    // A name found nowhere still gives the base path, not an empty one.
    EXPECT_EQ(assetPath("nowhere.png"), dir + "/nowhere.png");
    // A page's later pack puts more of the language's pictures in place while the game runs.
    std::ofstream(dir + "/de/p1_bg.jpg") << "x";
    // The same name gave the base file a moment ago, so the earlier miss must not be remembered:
    // the folder has to be looked at again.
    EXPECT_EQ(assetPath("p1_bg.jpg"), dir + "/de/p1_bg.jpg");
    setAssetLanguage("ko");  // no such folder: everything from the base
    EXPECT_EQ(assetPath("p5_text.png"), dir + "/p5_text.png");
    setAssetLanguage("");
    EXPECT_EQ(assetPath("p5_text.png"), dir + "/p5_text.png");
}

// Every option as asked for, else the platform's default: the design's behaviour on the desktop
// and headless, the child-safe one in a browser.
TEST_F(AssetLanguage, StartUpTakesEachOptionAskedForElseThePlatformsDefault) {
    struct Case {
        std::string lang;
        // An empty optional means "not asked for", which is different from false: the last row's
        // false turns off what a browser has on by default.
        std::optional<bool> hints, gate;
        std::optional<Fit> fit;
        Platform platform;
        std::map<std::string, std::string> env;
        std::string language, file;
        bool hintsOn, gateOn;
        Fit fitIs;
    };
    const Fit exact = Fit::Exact;
    // The second and third rows differ only in platform: the same LANG gives ja in a window and en
    // in a headless run. The fourth asks for a language without a folder, which falls to English
    // while its other options still hold.
    const Case cases[] = {
        {"de-CH", {}, {}, {}, Platform::Headless, {}, "de", "/de/p5_text.png", false, false, exact},
        {"", {}, {}, {}, Platform::Window, {{"LANG", "ja_JP.UTF-8"}}, "ja", "/ja/p5_text.png", false, false, exact},
        {"", {}, {}, {}, Platform::Headless, {{"LANG", "ja_JP.UTF-8"}}, "en", "/p5_text.png", false, false, exact},
        {"xx", true, true, Fit::Keep, Platform::Window, {}, "en", "/p5_text.png", true, true, Fit::Keep},
        {"", {}, {}, {}, Platform::Web, {}, "en", "/p5_text.png", true, true, Fit::Auto},
        {"ja", false, false, exact, Platform::Web, {}, "ja", "/ja/p5_text.png", false, false, exact},
    };
    // Each row is applied over the one before without a reset, so start-up must set every option
    // anew: the last row has to replace the hints, gate and fit the browser's defaults left on.
    for (const Case& c : cases) {
        RunOptions o;
        o.lang = c.lang, o.hints = c.hints, o.parentalGate = c.gate, o.fit = c.fit;
        applyChildOptions(o, c.platform, envOf(c.env));
        EXPECT_EQ(childOptions().language, c.language) << c.lang;
        EXPECT_EQ(childOptions().hints, c.hintsOn) << c.lang;
        EXPECT_EQ(childOptions().parentalGate, c.gateOn) << c.lang;
        EXPECT_EQ(fitName(childOptions().fit), fitName(c.fitIs)) << c.lang;
        // The fit must also reach the director, not just the stored options.
        EXPECT_EQ(fitName(Director::instance().fit()), fitName(c.fitIs)) << c.lang;
        EXPECT_EQ(assetPath("p5_text.png"), dir + c.file) << c.lang;
    }
    // The fixture's TearDown does not touch these options, so the last row's are cleared here.
    setChildOptions({});
}

// The family switch on each platform: off in headless play and a bare window (the design's own
// behaviour), on in a browser and in the installed launcher (a window given --family on); an
// option given itself wins over the switch either way, and reduced motion is never part of it.
TEST_F(AssetLanguage, TheFamilySwitchGivesEachPlatformItsDefaultsAndEachOptionGivenWins) {
    struct Case {
        const char* what;
        Platform platform;
        std::optional<bool> family;
        RunOptions given;  // the single options given beside the switch
        bool gate, hints, flashSafe, touchSounds, reducedMotion;
        Fit fit;
    };
    RunOptions none, gateOff, calm, loudAndBlinking;
    gateOff.parentalGate = false;
    gateOff.fit = Fit::Keep;
    calm.reducedMotion = true;
    calm.hints = true;
    loudAndBlinking.flashSafe = false;
    loudAndBlinking.touchSounds = false;
    const Case cases[] = {
        {"headless", Platform::Headless, {}, none, false, false, false, false, false, Fit::Exact},
        {"bare window", Platform::Window, {}, none, false, false, false, false, false, Fit::Exact},
        {"browser", Platform::Web, {}, none, true, true, true, true, false, Fit::Auto},
        {"installed launcher", Platform::Window, true, none, true, true, true, true, false, Fit::Auto},
        {"headless, family on", Platform::Headless, true, none, true, true, true, true, false, Fit::Auto},
        {"browser, family off", Platform::Web, false, none, false, false, false, false, false, Fit::Exact},
        {"launcher, gate off, fit keep", Platform::Window, true, gateOff, false, true, true, true, false, Fit::Keep},
        {"headless, calm with hints", Platform::Headless, {}, calm, false, true, false, false, true, Fit::Exact},
        {"browser, sounds and flash-safe off",
         Platform::Web,
         {},
         loudAndBlinking,
         true,
         true,
         false,
         false,
         false,
         Fit::Auto},
    };
    for (const Case& c : cases) {
        RunOptions o = c.given;
        o.family = c.family;
        applyChildOptions(o, c.platform, {});
        const ChildOptions& is = childOptions();
        EXPECT_EQ(is.parentalGate, c.gate) << c.what;
        EXPECT_EQ(is.hints, c.hints) << c.what;
        EXPECT_EQ(is.flashSafe, c.flashSafe) << c.what;
        EXPECT_EQ(is.touchSounds, c.touchSounds) << c.what;
        EXPECT_EQ(is.reducedMotion, c.reducedMotion) << c.what;
        EXPECT_EQ(fitName(is.fit), fitName(c.fit)) << c.what;
    }
    setChildOptions({});
}

}  // namespace

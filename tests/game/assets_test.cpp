// The generated assets: the manifest covers every name the game uses, files decode to the
// manifest's sizes, sounds decode, the generator is repeatable, and --check-assets finds gaps.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "asset_names.h"
#include "built_in_assets.h"
#include "engine/assets/manifest.h"
#include "engine/assets/picture_header.h"
#include "engine/assets/sdl_handles.h"
#include "engine/assets/words.h"
#include "engine/audio/audio_gapless.h"
#include "engine/audio/sound_file.h"
#include "scenes/scene_layout.h"
#include "stages/stage_layout.h"
#include "support/engine_fixture.h"
#include "support/rgba_picture.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

std::vector<eng::AssetEntry> manifest() {
    std::vector<eng::AssetEntry> entries;
    std::string error;
    EXPECT_TRUE(eng::readManifest(std::string(PIZZA_SOURCE_DIR) + "/assets/manifest.txt", entries, error)) << error;
    return entries;
}

int run(std::vector<std::string> args, const std::string& out) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    int status = -1;
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) == 0) {
        waitpid(pid, &status, 0);
        status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&fa);
    return status;
}

// The game names its files by the manifest's constants (asset_names.h, written from the manifest
// by the build), so a name the manifest does not list does not compile. What could still slip
// past is a name spelled out as a string: none may be, outside comments.
TEST(Assets, TheGameCodeNamesEveryFileByItsManifestConstant) {
    std::set<std::string> listed;
    for (auto& e : manifest()) listed.insert(e.name);
    std::string header = readAll(PIZZA_ASSET_NAMES_HEADER);
    size_t constants = 0;
    for (size_t at = 0; (at = header.find("inline constexpr char ", at)) != std::string::npos; ++at) ++constants;
    EXPECT_EQ(constants, listed.size()) << "one constant a file of the manifest";
    EXPECT_STREQ(asset::h_btn_MoreGames_p, "h_btn_MoreGames_p");
    EXPECT_STREQ(asset::Splash_png, "Splash.png");
    const std::regex literal("\"([^\"\\\\]*)\"");
    const std::regex fileName(".*\\.(png|jpg|mp3)");
    int lines = 0;
    for (const char* folder : {"app", "common", "scenes", "stages"}) {
        for (auto& f : fs::recursive_directory_iterator(fs::path(PIZZA_SOURCE_DIR) / folder)) {
            std::istringstream text(readAll(f.path()));
            for (std::string line; std::getline(text, line);) {
                ++lines;
                if (line.find_first_not_of(' ') != std::string::npos &&
                    line.substr(line.find_first_not_of(' '), 2) == "//")
                    continue;
                for (std::sregex_iterator it(line.begin(), line.end(), literal), end; it != end; ++it) {
                    std::string word = (*it)[1];
                    EXPECT_FALSE(listed.count(word) || std::regex_match(word, fileName))
                        << "\"" << word << "\" in " << f.path().filename() << ": name it asset::... instead";
                }
            }
        }
    }
    EXPECT_GT(lines, 1000);
}

TEST(Assets, PicturesDecodeToTheManifestsSize) {
    int pictures = 0;
    for (auto& e : manifest()) {
        if (e.isSound()) continue;
        ++pictures;
        std::string path = std::string(PIZZA_ASSETS) + "/" + e.name;
        std::string bytes = readAll(path);
        ASSERT_GT(bytes.size(), 8u) << e.name;
        if (eng::endsWith(e.name, ".jpg"))
            EXPECT_EQ(bytes.substr(0, 3), "\xFF\xD8\xFF") << e.name;
        else
            EXPECT_EQ(bytes.substr(1, 3), "PNG") << e.name;
        SDL_Surface* img = IMG_Load(path.c_str());
        ASSERT_NE(img, nullptr) << e.name << ": " << IMG_GetError();
        EXPECT_EQ(img->w, e.width) << e.name;
        EXPECT_EQ(img->h, e.height) << e.name;
        SDL_FreeSurface(img);
        // The double-size set: exactly twice the size, or a dense screen would not take it.
        std::string twice = std::string(PIZZA_ASSETS) + "/2x/" + e.name;
        img = IMG_Load(twice.c_str());
        ASSERT_NE(img, nullptr) << twice << ": " << IMG_GetError();
        EXPECT_EQ(img->w, 2 * e.width) << twice;
        EXPECT_EQ(img->h, 2 * e.height) << twice;
        SDL_FreeSurface(img);
    }
    EXPECT_EQ(pictures, 168);
}

using Rgba = RgbaPicture;

// How far a decoded picture is from the full-colour drawing: alpha as it is, colour weighted by
// alpha (a colour under alpha 0 cannot be seen), both on the 0..255 scale.
struct Difference {
    double meanColour = 0, meanAlpha = 0;
    int worstAlpha = 0;
    double edgeShare = 0;  // share of the reference's soft-edged pixels (0 < alpha < 255)
    double edgeShareSeen = 0;
    size_t clearOrSolidChanged = 0;  // pixels fully clear or fully solid in one and not the other
};

Difference compare(const Rgba& a, const Rgba& ref) {
    Difference d;
    size_t n = ref.px.size() / 4, soft = 0, softSeen = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t *p = &a.px[i * 4], *q = &ref.px[i * 4];
        int da = std::abs(int(p[3]) - int(q[3]));
        d.meanAlpha += da;
        d.worstAlpha = std::max(d.worstAlpha, da);
        for (int c = 0; c < 3; ++c) d.meanColour += std::abs(p[c] * p[3] - q[c] * q[3]) / 255.0 / 3;
        soft += q[3] > 0 && q[3] < 255;
        softSeen += p[3] > 0 && p[3] < 255;
        d.clearOrSolidChanged += (p[3] == 0) != (q[3] == 0) || (p[3] == 255) != (q[3] == 255);
    }
    d.meanColour /= double(n), d.meanAlpha /= double(n);
    d.edgeShare = double(soft) / double(n), d.edgeShareSeen = double(softSeen) / double(n);
    return d;
}

// The game's checks hand libpng the image data they inflated (see inflatePngData): every shipped
// picture, in every folder, decodes to the pixels SDL_image gives for the file itself.
TEST(Assets, EveryShippedPngDecodesToTheSamePixelsAsSdlImageAlone) {
    int checked = 0;
    for (auto& f : std::filesystem::recursive_directory_iterator(PIZZA_ASSETS)) {
        if (f.path().extension() != ".png") continue;
        std::ifstream in(f.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        eng::DecodedPicture ours =
            eng::decodePictureBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        eng::SurfacePtr plain(IMG_LoadTyped_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1, "PNG"));
        ASSERT_TRUE(ours.surface && plain) << f.path() << ": " << ours.problem;
        plain.reset(SDL_ConvertSurfaceFormat(plain.get(), SDL_PIXELFORMAT_RGBA32, 0));
        ASSERT_EQ(ours.surface->h, plain->h);
        for (int y = 0; y < plain->h; ++y)
            ASSERT_EQ(std::memcmp(static_cast<uint8_t*>(ours.surface->pixels) + y * ours.surface->pitch,
                                  static_cast<uint8_t*>(plain->pixels) + y * plain->pitch, size_t(plain->w) * 4),
                      0)
                << f.path() << " row " << y;
        ++checked;
    }
    EXPECT_GT(checked, 300);
}

TEST(Assets, PalettePicturesLookLikeTheFullColourDrawing) {
    // The shipped pictures are palette PNGs; the generator's full-colour output is the drawing
    // itself. Through SDL_image, both must give the same picture: colour within a small average
    // error, every alpha close (soft edges stay soft), and exactly the same clear and solid parts.
    fs::path out = fs::temp_directory_path() / ("pizza-full-colour-" + std::to_string(::getpid()));
    std::string gen = fs::path(PIZZA_BINARY).parent_path() / "tools" / "gen_assets";
    ASSERT_EQ(
        run({gen, std::string(PIZZA_SOURCE_DIR) + "/assets/manifest.txt", out.string(), "--full-colour"}, "/dev/null"),
        0);
    int palette = 0, checked = 0;
    for (auto& e : manifest()) {
        if (e.isSound() || eng::endsWith(e.name, ".jpg")) continue;
        std::string bytes = readAll(fs::path(PIZZA_ASSETS) / e.name);
        palette += bytes.size() > 25 && bytes[25] == 3;  // IHDR colour type 3: indexed
        Rgba shipped = loadRgba((fs::path(PIZZA_ASSETS) / e.name).string()), full = loadRgba((out / e.name).string());
        ASSERT_EQ(full.px.size(), size_t(e.width) * size_t(e.height) * 4) << e.name;
        ASSERT_EQ(shipped.px.size(), full.px.size()) << e.name;
        Difference d = compare(shipped, full);
        ++checked;
        EXPECT_LT(d.meanColour, 1.0) << e.name;
        EXPECT_LT(d.meanAlpha, 0.5) << e.name;
        EXPECT_LE(d.worstAlpha, 80) << e.name;  // dithering moves single edge pixels, never whole areas
        EXPECT_NEAR(d.edgeShareSeen, d.edgeShare, 0.1 * d.edgeShare + 0.001) << e.name;
        EXPECT_EQ(d.clearOrSolidChanged, 0u) << e.name;
    }
    EXPECT_EQ(checked, 162);
    EXPECT_GT(palette, 100);
    fs::remove_all(out);
}

TEST(Assets, ToppingLayersStayInsideBothBases) {
    // Every opaque pixel of a topping lies within the sauce of the round base, which the square
    // base's sauce contains too.
    for (auto& e : manifest()) {
        if (e.drawer != "toppings") continue;
        SDL_Surface* loaded = IMG_Load((std::string(PIZZA_ASSETS) + "/" + e.name).c_str());
        ASSERT_NE(loaded, nullptr) << e.name;
        SDL_Surface* img = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(img, nullptr);
        double limit = (e.width / 2.0 - 14) * 0.84;
        int outside = 0, opaque = 0;
        for (int y = 0; y < img->h; ++y)
            for (int x = 0; x < img->w; ++x) {
                uint8_t a = static_cast<uint8_t*>(img->pixels)[y * img->pitch + x * 4 + 3];
                if (a < 32) continue;
                ++opaque;
                if (std::hypot(x - img->w / 2.0, y - img->h / 2.0) > limit) ++outside;
            }
        EXPECT_GT(opaque, 2000) << e.name;
        EXPECT_EQ(outside, 0) << e.name;
        SDL_FreeSurface(img);
    }
}

TEST(Assets, SoundsDecode) {
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 512), 0) << Mix_GetError();
    int sounds = 0;
    for (auto& e : manifest()) {
        if (!e.isSound()) continue;
        ++sounds;
        std::string path = std::string(PIZZA_ASSETS) + "/" + e.name;
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        ASSERT_NE(chunk, nullptr) << e.name << ": " << Mix_GetError();
        double seconds = chunk->alen / (44100.0 * 4);
        EXPECT_GT(seconds, 0.05) << e.name;
        if (e.name == "m_bg.mp3") {
            EXPECT_GE(seconds, 60.0);
        }
        // Every file states its exact length in its LAME tag, and the cut the game makes gives
        // just that, whether the decoder trimmed already (Debian's, through mpg123) or not.
        std::string bytes = readAll(path);
        auto tag = eng::readLameTag(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ASSERT_TRUE(tag.has_value()) << e.name;
        eng::SampleSpan span = eng::gaplessSpan(*tag, chunk->alen / 4, 44100);
        EXPECT_EQ(long(span.length), tag->length()) << e.name;
        // Loops last exactly their length: no encoder padding to click at the seam.
        if (e.name == "m_pouring.mp3" || e.name == "m_mixture.mp3" || e.name == "m_oven_1.mp3" ||
            e.name == "m_rolling.mp3" || e.name == "m_spreading.mp3" || e.name == "m_bg.mp3") {
            double expected = e.name == "m_bg.mp3" ? 64.0 : 1.9;
            EXPECT_EQ(tag->length(), long(std::lround(expected * 44100))) << e.name;
            EXPECT_NEAR(span.length / 44100.0, expected, 1.0 / 44100) << e.name;
        }
        Mix_FreeChunk(chunk);
    }
    EXPECT_EQ(sounds, 14);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Every shipped picture and sound, cut short as a broken download leaves it: each cut is refused
// with a reason before any decoder sees it (a PNG cut inside a chunk made the decoder loop for
// ever). Every byte of the first few hundred (the headers and first chunks or frames), then a
// couple of hundred cuts spread over the rest.
TEST(Assets, EveryShippedFileCutShortIsRefusedWithAReason) {
    int files = 0;
    for (auto& e : manifest()) {
        std::string bytes = readAll(std::string(PIZZA_ASSETS) + "/" + e.name);
        ASSERT_FALSE(bytes.empty()) << e.name;
        ++files;
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
        auto problem = [&](size_t size) {
            if (e.isSound()) return eng::inspectSound(data, size, eng::kMaxMusicSeconds).problem;
            eng::DecodedPicture picture = eng::decodePictureBytes(data, size);
            if (picture.surface && picture.problem.empty()) return std::string();
            return picture.problem.empty() ? std::string("decoded without a surface") : picture.problem;
        };
        ASSERT_EQ(problem(bytes.size()), "") << e.name << " whole";
        size_t step = std::max<size_t>(1, bytes.size() / 200);
        for (size_t cut = 0; cut < bytes.size(); cut += cut < 400 ? 1 : step)
            ASSERT_NE(problem(cut), "") << e.name << " cut to " << cut << " of " << bytes.size() << " bytes";
    }
    EXPECT_GT(files, 150);
}

TEST(Assets, TheGeneratorWritesTheSameBytesEveryRun) {
    fs::path out = fs::temp_directory_path() / ("pizza-assets-" + std::to_string(::getpid()));
    std::string gen = fs::path(PIZZA_BINARY).parent_path() / "tools" / "gen_assets";
    ASSERT_EQ(run({gen, std::string(PIZZA_SOURCE_DIR) + "/assets/manifest.txt", out.string()}, "/dev/null"), 0);
    // Every file, in every folder: the base, the double-size set, and each language's two.
    size_t files = 0, expected = 0;
    for (auto& f : fs::recursive_directory_iterator(PIZZA_ASSETS)) {
        if (!f.is_regular_file() || f.path().filename().string()[0] == '.') continue;
        fs::path name = fs::relative(f.path(), PIZZA_ASSETS);
        EXPECT_EQ(readAll(out / name), readAll(f.path())) << name;
        ++files;
    }
    for (auto& e : manifest()) expected += e.isSound() ? 1 : 2 + (eng::isWorded(e) ? 16 * 2 : 0);
    EXPECT_EQ(files, expected);
    EXPECT_EQ(expected, 182u + 168 + 16 * 40 * 2);
    fs::remove_all(out);
}

// The words table as the repository holds it.
eng::WordTable wordsTable() {
    eng::WordTable table;
    std::string error;
    EXPECT_TRUE(eng::parseWords(readAll(fs::path(PIZZA_SOURCE_DIR) / "assets" / "words.tsv"), table, error)) << error;
    return table;
}

TEST(Assets, TheWordsTableGivesEveryWordedPictureItsWordsInSeventeenLanguages) {
    eng::WordTable table = wordsTable();
    const std::vector<std::string> languages = {"en", "es", "fr", "de", "it",      "pt-BR", "nl", "pl",     "tr",
                                                "ru", "uk", "ar", "hi", "zh-Hans", "ja",    "ko", "zh-Hant"};
    EXPECT_EQ(table.languages, languages);
    EXPECT_EQ(built_in::words().languages, languages) << "the program carries the table it was built with";
    int worded = 0;
    std::set<std::string> used;
    for (auto& e : manifest())
        for (auto& key : eng::wordKeys(e)) {
            ++worded;
            used.insert(key);
            for (auto& l : languages) EXPECT_NE(table.find(key, l), nullptr) << e.name << ": " << key << " in " << l;
        }
    EXPECT_EQ(worded, 43);  // 40 pictures; the logo, the exit panel and the gate's panel have two texts each
    for (auto& [key, row] : table.rows) EXPECT_TRUE(used.count(key)) << "\"" << key << "\" is shown by no picture";
}

TEST(Assets, TheWordsTableRefusesRowsAParentCouldGetWrong) {
    const std::string header = "# comment\nkey\twhere\ten\tde\n";
    struct Case {
        const char* rows;
        const char* error;  // empty: parses
    };
    const Case cases[] = {
        {"YES\texit box\tYES\tJA\r\n", ""},
        {"YES\texit box\tYES\t\n", "words line 3: no de words for \"YES\""},
        {"YES\texit box\tYES\n", "words line 3: 3 cells, expected 4"},
        {"YES\texit box\tYES\tJA\nYES\texit box\tYES\tJA\n", "words line 4: \"YES\" is listed twice"},
    };
    for (const Case& c : cases) {
        eng::WordTable t;
        std::string error;
        bool ok = eng::parseWords(header + c.rows, t, error);
        EXPECT_EQ(ok, !*c.error) << c.rows;
        EXPECT_EQ(error.substr(0, std::strlen(c.error)), c.error) << c.rows;
        if (ok) {
            EXPECT_EQ(*t.find("YES", "de"), "JA");
        }
    }
    eng::WordTable t;
    std::string error;
    EXPECT_FALSE(eng::parseWords("YES\tJA\n", t, error));
}

TEST(Assets, EveryLanguageHasEveryWordedPictureAtItsSize) {
    int checked = 0;
    for (auto& language : built_in::words().languages) {
        if (language == "en") continue;  // the base folder, checked above
        for (auto& e : manifest()) {
            if (!eng::isWorded(e)) continue;
            fs::path path = fs::path(PIZZA_ASSETS) / language / e.name;
            SDL_Surface* img = IMG_Load(path.c_str());
            ASSERT_NE(img, nullptr) << path << ": " << IMG_GetError();
            EXPECT_EQ(img->w, e.width) << path;
            EXPECT_EQ(img->h, e.height) << path;
            SDL_FreeSurface(img);
            // Other words, another picture (Spanish "NO" is the English one).
            bool sameWords = true;
            for (auto& key : eng::wordKeys(e))
                sameWords = sameWords && *built_in::words().find(key, language) == *built_in::words().find(key, "en");
            EXPECT_EQ(readAll(path) == readAll(fs::path(PIZZA_ASSETS) / e.name), sameWords) << path;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 16 * 40);
}

TEST(Assets, CheckAssetsNamesAMissingFileAndAWrongSize) {
    fs::path dir = fs::temp_directory_path() / ("pizza-check-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::copy(PIZZA_ASSETS, dir, fs::copy_options::recursive);
    std::string report = (dir / "report.txt").string();
    EXPECT_EQ(run({PIZZA_BINARY, "--check-assets", dir.string()}, report), 0);
    EXPECT_NE(readAll(report).find("822 files checked: 0 missing, 0 that cannot be used"), std::string::npos)
        << readAll(report);
    fs::remove(dir / "p7_olive.png");
    fs::copy_file(dir / "c_star.png", dir / "c_ruber.png", fs::copy_options::overwrite_existing);
    // A language's picture is checked as the English one is: there, at its size, decoding.
    fs::remove(dir / "ja" / "p5_text.png");
    fs::copy_file(dir / "p6_text.png", dir / "ar" / "p10_tap_to_eat.png", fs::copy_options::overwrite_existing);
    std::ofstream(dir / "hi" / "e_btn_yes.png") << "not a picture";
    EXPECT_NE(run({PIZZA_BINARY, "--check-assets", dir.string()}, report), 0);
    std::string text = readAll(report);
    EXPECT_NE(text.find("missing: p7_olive.png"), std::string::npos) << text;
    EXPECT_NE(text.find("wrong size: c_ruber.png is 32x32, expected 88x88"), std::string::npos) << text;
    EXPECT_NE(text.find("missing: ja/p5_text.png"), std::string::npos) << text;
    EXPECT_NE(text.find("wrong size: ar/p10_tap_to_eat.png is 300x80, expected 360x110"), std::string::npos) << text;
    EXPECT_NE(text.find("cannot decode: hi/e_btn_yes.png"), std::string::npos) << text;
    EXPECT_NE(text.find("822 files checked: 2 missing, 3 that cannot be used"), std::string::npos) << text;
    fs::remove_all(dir);
}

}  // namespace

namespace {

struct Placed {
    std::string name;
    eng::Vec2 at;
};

// Boxes of pictures at their places, from the manifest's sizes.
struct Box {
    float x0, y0, x1, y1;
};

Box boxOf(const std::map<std::string, eng::AssetEntry>& byName, const Placed& p, float scale = 1) {
    const auto& e = byName.at(p.name);
    float hw = e.width * scale / 2, hh = e.height * scale / 2;
    return {p.at.x - hw, p.at.y - hh, p.at.x + hw, p.at.y + hh};
}

bool overlap(const Box& a, const Box& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

TEST(Assets, ControlsInARowAndTheNextButtonStayClearOfEachOther) {
    std::map<std::string, eng::AssetEntry> byName;
    for (auto& e : manifest()) byName[e.name] = e;
    namespace at = layout;
    auto row = [](const std::string& prefix, const eng::Vec2(&places)[4]) {
        std::vector<Placed> out;
        for (int i = 0; i < 4; ++i) out.push_back({prefix + std::to_string(i + 1) + ".png", places[i]});
        return out;
    };
    const eng::Vec2 next = at::stage::next;
    const std::vector<std::vector<Placed>> groups = {
        {{"h_btn_play.png", at::home::play},
         {"h_btn_MoreGames.png", at::home::moreGames},
         {"h_btn_rateUs.png", at::home::rateUs}},
        {{"e_btn_yes.png", at::exit::yes}, {"e_btn_no.png", at::exit::no}},
        row("p5_btn_", at::play5::sauceButtons),
        row("p6_btn_", at::play6::buttons),
        row("p7_btn_", at::play7::buttons),
        row("p8_btn_", at::play8::buttons),
        row("p9_btn_", at::play9::buttons),
        {{"c_btn_next.png", next}, {"p2_text.png", at::play2::instruction}},
        {{"c_btn_next.png", next}, {"p3_text.png", at::play3::instruction}},
        {{"c_btn_next.png", next}, {"p5_text.png", at::stage::caption}},
        {{"p4_btn_on.png", at::play4::onButton},
         {"p4_btn_off.png", at::play4::offButton},
         {"p4_ovenDoor_stage1.png", at::play4::door}},
        {{"p10_btn_home.png", at::play10::home}, {"p10_btn_replay.png", at::play10::replay}},
    };
    for (auto& g : groups)
        for (size_t i = 0; i < g.size(); ++i)
            for (size_t j = i + 1; j < g.size(); ++j)
                EXPECT_FALSE(overlap(boxOf(byName, g[i]), boxOf(byName, g[j]))) << g[i].name << " / " << g[j].name;
    // Pulsing shape buttons at their largest (1.1) stay apart too.
    EXPECT_FALSE(overlap(boxOf(byName, {"s1_btn_1.png", at::selection1::round}, 1.1f),
                         boxOf(byName, {"s1_btn_2.png", at::selection1::square}, 1.1f)));
    // Every pizza layer is the size of the base.
    for (auto& e : manifest())
        if (e.drawer == "sauce" || e.drawer == "toppings") {
            EXPECT_EQ(e.width, byName.at("p5_round_base.png").width) << e.name;
            EXPECT_EQ(e.height, byName.at("p5_round_base.png").height) << e.name;
        }
}

}  // namespace

namespace {

TEST(Assets, TheCelebrationReadsTheSameMirrored) {
    // The serving stage shows it twice at once, once mirrored: both copies must show one picture
    // (no letters turned back to front, no second outline beside the first), in both sizes.
    for (std::string folder : {"", "2x/"}) {
        std::string path = std::string(PIZZA_ASSETS) + "/" + folder + "p10_clelebration_2.png";
        eng::SurfacePtr loaded(IMG_Load(path.c_str()));
        ASSERT_TRUE(loaded) << path << ": " << IMG_GetError();
        eng::SurfacePtr s(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
        long differing = 0, seen = 0;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w / 2; ++x) {
                auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
                const uint8_t *a = row + x * 4, *b = row + (s->w - 1 - x) * 4;
                if (a[3] == 0 && b[3] == 0) continue;
                ++seen;
                for (int c = 0; c < 4; ++c)
                    if (std::abs(a[c] - b[c]) > 24) {
                        ++differing;
                        break;
                    }
            }
        EXPECT_GT(seen, 1000) << path;
        EXPECT_LT(double(differing) / seen, 0.002) << path << ": " << differing << " of " << seen << " pixels differ";
    }
}

}  // namespace

namespace {

double luminance(const uint8_t* p) {
    auto lin = [](int v) {
        double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(p[0]) + 0.7152 * lin(p[1]) + 0.0722 * lin(p[2]);
}

TEST(Assets, WhiteLabelsAndIconsStandOutFromTheirButtonsAndCaptions) {
    // The fill beside the label, at its height: white on it reaches 3:1, large text's contrast.
    int checked = 0;
    for (auto& e : manifest()) {
        if (e.drawer != "button" && e.drawer != "iconbutton" && e.drawer != "banner") continue;
        std::string path = std::string(PIZZA_ASSETS) + "/" + e.name;
        eng::SurfacePtr loaded(IMG_Load(path.c_str()));
        ASSERT_TRUE(loaded) << path;
        eng::SurfacePtr s(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
        const int x = e.drawer == "banner" ? 15 : 12, y = e.drawer == "banner" ? (s->h - 10) / 2 : (s->h - 8) / 2;
        const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
        ASSERT_EQ(p[3], 255) << e.name << ": no fill at (" << x << ", " << y << ")";
        EXPECT_GE(1.05 / (luminance(p) + 0.05), 3.0) << e.name;
        ++checked;
    }
    EXPECT_GE(checked, 20);
}

}  // namespace

namespace {

// Millimetres a design point spans on a 6.1-inch 19.5:9 phone held upright, the design kept in
// its shape (the children's fit): the screen's width bounds it, 65 mm over 640 points.
double millimetresPerPoint() {
    const double diagonal = 6.1 * 25.4, unit = diagonal / std::hypot(9.0, 19.5);
    return std::min(9 * unit / layout::screen::size.width, 19.5 * unit / layout::screen::size.height);
}

}  // namespace

// Where the generator set every word of every picture in every language, from its own layout
// report: the ink with its outline lies inside its box and at least 2 pixels inside its picture;
// on the menu's badge inside the oval's outline and clear of the music toggle's bay. The parents'
// two buttons read from arm's length on that phone: their letters (capitals' height, or the
// measuring letter of a script without capitals, as the generator's letterHeight() takes it) at
// least 2.5 mm tall, drawn at no less than three quarters of their width.
TEST(Assets, EveryWordStandsInsideItsPictureWithAMargin) {
    const std::set<std::string> forParents = {"h_btn_MoreGames.png", "h_btn_MoreGames_p", "h_btn_rateUs.png",
                                              "h_btn_rateUs_p.png"};
    const double mmPerPoint = millimetresPerPoint();
    std::map<std::string, int> parentsLabels;
    std::ifstream in(PIZZA_WORD_LAYOUT);
    ASSERT_TRUE(in) << PIZZA_WORD_LAYOUT;
    std::map<std::string, int> perLanguage;
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> c;
        std::stringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');) c.push_back(cell);
        ASSERT_EQ(c.size(), 18u) << line;
        const std::string& picture = c[0];
        const double w = std::stod(c[1]), h = std::stod(c[2]);
        double v[8];
        for (int i = 0; i < 8; ++i) v[i] = std::stod(c[5 + size_t(i)]);
        const double bx0 = v[0], by0 = v[1], bx1 = v[2], by1 = v[3], x0 = v[4], y0 = v[5], x1 = v[6], y1 = v[7];
        const std::string what = picture + " (" + c[3] + ") \"" + c[4] + "\"";
        ++rows, ++perLanguage[c[3]];
        EXPECT_TRUE(x0 >= 2 && y0 >= 2 && x1 <= w - 2 && y1 <= h - 2) << what << " runs to the picture's edge";
        EXPECT_TRUE(x0 >= bx0 - 0.5 && y0 >= by0 - 0.5 && x1 <= bx1 + 0.5 && y1 <= by1 + 0.5)
            << what << " leaves its box";
        if (forParents.count(picture)) {
            ++parentsLabels[c[3]];
            EXPECT_GE(std::stod(c[16]) * mmPerPoint, 2.5) << what << ": letters " << c[16] << " points tall";
            EXPECT_GE(std::stod(c[17]), 0.75) << what << " squeezed to " << c[17] << " of its width";
        }
        if (picture == "h_logo.png") {
            // The badge: an ellipse 8 pixels in from the picture's edge, outlined 6 wide; the
            // toggle's bay a circle of 63 around (440, 30).
            for (double x : {x0, x1})
                for (double y : {y0, y1}) {
                    double dx = (x - w / 2) / (w / 2 - 14), dy = (y - h / 2) / (h / 2 - 14);
                    EXPECT_LE(dx * dx + dy * dy, 1.0) << what << " runs onto the badge's outline";
                }
            double nx = std::clamp(440.0, x0, x1), ny = std::clamp(30.0, y0, y1);
            EXPECT_GT(std::hypot(nx - 440, ny - 30), 66.0) << what << " runs into the toggle's bay";
        }
    }
    EXPECT_EQ(rows, 43 * 17 + 10);  // and the keypad's ten numerals, the same in every language
    EXPECT_EQ(perLanguage.size(), 17u);
    EXPECT_EQ(parentsLabels.size(), 17u);
    for (auto& [language, n] : parentsLabels) EXPECT_EQ(n, 4) << language;
}

// The mixer as the finger holds it over the bowl (its picture's centre 50 points left of and 30
// below the finger): the whisks' lowest pixels stand on the bowl, wherever over the bowl's upper
// half the finger mixes, not below it.
TEST(Assets, TheMixersWhisksEndInTheBowlWhereTheFingerMixes) {
    RgbaPicture machine = loadRgba((fs::path(PIZZA_ASSETS) / "p1_machine.png").string());
    RgbaPicture dish = loadRgba((fs::path(PIZZA_ASSETS) / "p1_dish.png").string());
    ASSERT_EQ(machine.w, 200);
    ASSERT_EQ(dish.w, 420);
    auto alpha = [](const RgbaPicture& p, int x, int y) {
        return x < 0 || y < 0 || x >= p.w || y >= p.h ? 0 : p.px[(size_t(y) * p.w + x) * 4 + 3];
    };
    // The lowest opaque row of the mixer, and its opaque pixels there.
    int tipRow = -1;
    std::vector<int> tipColumns;
    for (int y = machine.h - 1; y >= 0 && tipRow < 0; --y)
        for (int x = 0; x < machine.w; ++x)
            if (alpha(machine, x, y) > 128) tipRow = y, tipColumns.push_back(x);
    ASSERT_GE(tipRow, 0);
    const eng::Vec2 dishAt = layout::play1::dish, grip = layout::play1::mixerGrip;
    for (float fx : {280.f, 340.f, 400.f, 460.f})
        for (float fy : {dishAt.y, dishAt.y + 50, dishAt.y + 100}) {
            const float left = fx + grip.x - machine.w / 2.f, top = fy + grip.y + machine.h / 2.f;
            for (int x : tipColumns) {
                // From the mixer's picture to the screen (y up), and on into the dish's picture.
                float sx = left + x + 0.5f, sy = top - tipRow - 0.5f;
                int dx = int(sx - (dishAt.x - dish.w / 2.f)), dy = int((dishAt.y + dish.h / 2.f) - sy);
                ASSERT_GT(alpha(dish, dx, dy), 128)
                    << "finger at " << fx << ", " << fy << ": a whisk ends at " << sx << ", " << sy << ", off the bowl";
            }
        }
}

// CIE L*a*b* of an sRGB colour (D65).
struct Lab {
    double l, a, b;
    double chroma() const { return std::hypot(a, b); }
};
Lab labOf(double r8, double g8, double b8) {
    auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
    double r = linear(r8 / 255), g = linear(g8 / 255), b = linear(b8 / 255);
    double X = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.9505, Y = 0.2126 * r + 0.7152 * g + 0.0722 * b,
           Z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.089;
    return {116 * f(Y) - 16, 500 * (f(X) - f(Y)), 200 * (f(Y) - f(Z))};
}

// The star burst's particle, as the emitter draws it (at 60 % over the board): its colour, its
// ink weighted by its cover, is a light, saturated gold (a dark orange outline reads as brown
// crumbs on the cream dough), and it stands out from the dough, the red sauce and the wood by a
// difference of colour seen at a glance (CIE76 distance 20 or more).
TEST(Assets, TheStarBurstsParticleIsALightGoldThatStandsOutOnEveryBoard) {
    RgbaPicture star = loadRgba((fs::path(PIZZA_ASSETS) / "c_star.png").string());
    ASSERT_EQ(star.w, 32);
    double r = 0, g = 0, b = 0, cover = 0;
    for (size_t i = 0; i < star.px.size(); i += 4) {
        double a = star.px[i + 3] / 255.0;
        r += star.px[i] * a, g += star.px[i + 1] * a, b += star.px[i + 2] * a, cover += a;
    }
    ASSERT_GT(cover, 100);
    r /= cover, g /= cover, b /= cover;
    Lab ink = labOf(r, g, b);
    EXPECT_GE(ink.l, 75) << "a dark particle";
    EXPECT_GE(ink.chroma(), 60) << "a dull particle";
    struct Board {
        const char* name;
        double r, g, b;
    } boards[] = {{"cream dough", 0xf6, 0xe6, 0xc4}, {"red sauce", 0xd8, 0x32, 0x1f}, {"wood", 0xd9, 0xa1, 0x63}};
    for (const Board& under : boards) {
        Lab seen = labOf(under.r + 0.6 * (r - under.r), under.g + 0.6 * (g - under.g), under.b + 0.6 * (b - under.b));
        Lab board = labOf(under.r, under.g, under.b);
        const double apart = std::hypot(seen.l - board.l, seen.a - board.a, seen.b - board.b);
        EXPECT_GE(apart, 20) << under.name;
    }
}

// The white sauce reads white, not grey: over its middle, where the toppings go, its mean
// lightness (CIE L*) is that of white paper (94 or more), and it has next to no colour.
TEST(Assets, TheWhiteSauceReadsWhite) {
    for (const char* name : {"p5_r_flv_4.png", "p5_s_flv_4.png"}) {
        RgbaPicture sauce = loadRgba((fs::path(PIZZA_ASSETS) / name).string());
        ASSERT_EQ(sauce.w, 480) << name;
        double lightness = 0, chroma = 0;
        int n = 0;
        for (int y = 140; y < 340; ++y)
            for (int x = 140; x < 340; ++x) {
                const uint8_t* p = &sauce.px[(size_t(y) * sauce.w + x) * 4];
                Lab c = labOf(p[0], p[1], p[2]);
                lightness += c.l, chroma += c.chroma(), ++n;
            }
        EXPECT_GE(lightness / n, 94) << name;
        EXPECT_LE(chroma / n, 10) << name;
    }
}

// The gate asks its digits in Chinese, Japanese and Korean by what a five-year-old of those
// languages cannot read: never a plain numeral (一 to 十, 일 to 구), nor the digit asked itself;
// where the word is a sum, the sum comes out as the digit.
TEST(Assets, TheGatesWordsInChineseJapaneseAndKoreanAreNoNumeralsAChildReads) {
    eng::WordTable table = wordsTable();
    const char* const names[10] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
    const std::vector<std::string> plain = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十",
                                            "일", "이", "삼", "사", "오", "육", "칠", "팔", "구", "영"};
    for (const char* language : {"zh-Hans", "zh-Hant", "ja", "ko"})
        for (int d = 0; d < 10; ++d) {
            const std::string* word = table.find(names[d], language);
            ASSERT_NE(word, nullptr) << language << " " << d;
            for (const std::string& numeral : plain)
                EXPECT_EQ(word->find(numeral), std::string::npos) << language << " " << d << ": " << *word;
            EXPECT_EQ(word->find(char('0' + d)), std::string::npos) << language << " " << d << ": " << *word;
            // A sum: digits, an operator (U+2212 minus, U+00D7 times, U+00F7 divided by), digits.
            std::smatch m;
            static const std::regex sum("([0-9]+)(\u2212|\u00d7|\u00f7)([0-9]+)");
            if (!std::regex_match(*word, m, sum)) continue;
            int a = std::stoi(m[1]), b = std::stoi(m[3]);
            int value = m[2] == "\u2212" ? a - b : m[2] == "\u00d7" ? a * b : (b && a % b == 0 ? a / b : -1);
            EXPECT_EQ(value, d) << language << ": " << *word;
            EXPECT_NE(a + b, d) << language << ": " << *word << " is also the sum of its numbers";
        }
}

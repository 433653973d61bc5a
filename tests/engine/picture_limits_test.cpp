// Pictures are measured by their header before they are decoded: a file claiming a huge size,
// or no picture at all, becomes the placeholder with one warning that says why.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>

#include "engine/picture_header.h"
#include "engine/texture.h"
#include "support/engine_fixture.h"

using namespace eng;

namespace {

void putBe32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = char(v >> (24 - 8 * i));
}

// A real picture of the size, written by SDL_image, its header then patched to claim another.
std::string pictureFile(const std::string& dir, const std::string& name, int w, int h, int claimW = 0, int claimH = 0) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    std::string path = dir + "/" + name;
    bool jpeg = name.ends_with(".jpg");
    EXPECT_EQ(jpeg ? IMG_SaveJPG(s, path.c_str(), 90) : IMG_SavePNG(s, path.c_str()), 0);
    SDL_FreeSurface(s);
    if (!claimW) return path;
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (jpeg) {
        // The baseline frame header: FF C0, length, precision, height, width.
        size_t sof = bytes.find("\xff\xc0");
        EXPECT_NE(sof, std::string::npos);
        bytes[sof + 5] = char(claimH >> 8), bytes[sof + 6] = char(claimH);
        bytes[sof + 7] = char(claimW >> 8), bytes[sof + 8] = char(claimW);
    } else {
        putBe32(bytes, 16, uint32_t(claimW));
        putBe32(bytes, 20, uint32_t(claimH));
    }
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

class PictureLimits : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        setAssetRoot(dir);
    }
    void TearDown() override {
        setAssetRoot("assets");
        EngineTest::TearDown();
    }
};

TEST_F(PictureLimits, TheHeaderGivesTheSizeOfPngAndJpeg) {
    int w = 0, h = 0;
    ASSERT_TRUE(readPictureSize(pictureFile(dir, "a.png", 33, 17), w, h));
    EXPECT_EQ(w, 33);
    EXPECT_EQ(h, 17);
    ASSERT_TRUE(readPictureSize(pictureFile(dir, "b.jpg", 40, 24), w, h));
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 24);
    std::ofstream(dir + "/c.png") << "GIF89a";
    EXPECT_FALSE(readPictureSize(dir + "/c.png", w, h));
    std::ofstream(dir + "/d.png") << "\x89PNG\r\n";  // cut short
    EXPECT_FALSE(readPictureSize(dir + "/d.png", w, h));
}

TEST_F(PictureLimits, AHugePictureIsRefusedBeforeDecodingWithOneWarning) {
    struct Case {
        std::string name;
        int claimW, claimH;
    };
    const Case cases[] = {{"huge_limits.png", 16000, 16000},
                          {"wide_limits.png", kMaxPictureSide + 1, 2},
                          {"huge_limits.jpg", 16000, 16000}};
    for (const auto& c : cases) {
        pictureFile(dir, c.name, 8, 8, c.claimW, c.claimH);
        auto tex = TextureCache::instance().addImage(c.name);
        TextureCache::instance().addImage(c.name);
        EXPECT_TRUE(tex->isPlaceholder()) << c.name;
        EXPECT_EQ(tex->width(), 64) << c.name;
    }
    auto warnings = trace("warning");
    ASSERT_EQ(warnings.size(), 3u);
    for (auto& w : warnings) EXPECT_NE(w["text"].get<std::string>().find("too large"), std::string::npos) << w;
    // At the limit is fine.
    pictureFile(dir, "edge_limits.png", kMaxPictureSide, 1);
    EXPECT_FALSE(TextureCache::instance().addImage("edge_limits.png")->isPlaceholder());
}

TEST_F(PictureLimits, EachKindOfBadPictureSaysWhatIsWrong) {
    std::ofstream(dir + "/garbage_limits.png") << "this is no picture";
    std::ofstream(dir + "/empty_limits.png");
    std::string cut = pictureFile(dir, "cut_limits.png", 50, 50);
    std::filesystem::resize_file(cut, 60);
    const std::pair<const char*, const char*> cases[] = {{"garbage_limits.png", "not a PNG or JPEG"},
                                                         {"empty_limits.png", "not a PNG or JPEG"},
                                                         {"cut_limits.png", "cannot be decoded"},
                                                         {"absent_limits.png", "missing picture"}};
    for (auto& [name, says] : cases) {
        // A file whose header is whole is decoded when first drawn; a fault in its data shows then.
        auto picture = TextureCache::instance().addImage(name);
        picture->decode();
        EXPECT_TRUE(picture->isPlaceholder()) << name;
        auto warnings = trace("warning");
        ASSERT_FALSE(warnings.empty());
        std::string text = warnings.back()["text"];
        EXPECT_NE(text.find(says), std::string::npos) << text;
        EXPECT_NE(text.find(name), std::string::npos) << text;
    }
}

TEST_F(PictureLimits, AMissingAssetFolderIsNamedOnceForAllItsPictures) {
    setAssetRoot(dir + "/no-such-folder");
    for (const char* name : {"one_folder.png", "two_folder.png", "three_folder.jpg"})
        EXPECT_TRUE(TextureCache::instance().addImage(name)->isPlaceholder());
    auto warnings = trace("warning");
    ASSERT_EQ(warnings.size(), 1u);
    std::string text = warnings[0]["text"];
    EXPECT_NE(text.find("asset folder " + dir + "/no-such-folder is missing"), std::string::npos) << text;
}

}  // namespace

// Pictures are measured by their header before they are decoded: a file claiming a huge size,
// or no picture at all, becomes the placeholder with one warning that says why.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/assets/picture_header.h"
#include "engine/assets/texture.h"
#include "support/engine_fixture.h"
#include "support/picture_files.h"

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

// A palette picture with a transparent entry, as the asset tool writes most of ours (IHDR, PLTE,
// tRNS, IDAT, IEND).
std::string palettePng(const std::string& path, int w, int h) {
    SurfacePtr indexed(SDL_CreateRGBSurfaceWithFormat(0, w, h, 8, SDL_PIXELFORMAT_INDEX8));
    SDL_Color colours[3] = {{200, 10, 20, 255}, {0, 0, 0, 0}, {10, 200, 20, 128}};
    SDL_SetPaletteColors(indexed->format->palette, colours, 0, 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) static_cast<uint8_t*>(indexed->pixels)[y * indexed->pitch + x] = (x + y) % 3;
    EXPECT_EQ(IMG_SavePNG(indexed.get(), path.c_str()), 0);
    return readAll(path);
}

std::string photoJpeg(const std::string& path, int w, int h) {
    SurfacePtr rgb(SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = static_cast<uint8_t*>(rgb->pixels) + y * rgb->pitch + x * 3;
            p[0] = uint8_t(x * 7), p[1] = uint8_t(y * 5), p[2] = uint8_t(x * y);
        }
    EXPECT_EQ(IMG_SaveJPG(rgb.get(), path.c_str(), 90), 0);
    return readAll(path);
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

// Metadata in front of a JPEG's frame header (a camera's thumbnail): the header is looked for
// further than the first bytes, and the picture decodes.
TEST_F(PictureLimits, AJpegWithLargeMetadataInFrontIsMeasuredAndDecoded) {
    std::string jpeg = photoJpeg(dir + "/plain.jpg", 40, 24);
    std::string app1 = "\xff\xe1";
    const size_t body = 30000;
    app1 += char((body + 2) >> 8), app1 += char((body + 2) & 0xff);
    app1 += std::string(body, 'm');
    std::ofstream(dir + "/meta.jpg", std::ios::binary) << jpeg.substr(0, 2) << app1 << jpeg.substr(2);
    int w = 0, h = 0;
    ASSERT_TRUE(readPictureSize(dir + "/meta.jpg", w, h));
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 24);
    auto picture = TextureCache::instance().addImage("meta.jpg");
    picture->decode();
    EXPECT_FALSE(picture->isPlaceholder());
    EXPECT_TRUE(trace("warning").empty());
}

TEST_F(PictureLimits, AHugePictureIsRefusedBeforeDecodingWithOneWarning) {
    struct Case {
        std::string name;
        int claimW, claimH;
    };
    const Case cases[] = {{"huge_limits.png", 16000, 16000},
                          {"wide_limits.png", kMaxPictureSide + 1, 2},
                          {"tall_limits.png", 2, kMaxPictureSide + 1},
                          {"tall_limits.jpg", 2, kMaxPictureSide + 1},
                          {"huge_limits.jpg", 16000, 16000}};
    for (const auto& c : cases) {
        pictureFile(dir, c.name, 8, 8, c.claimW, c.claimH);
        auto tex = TextureCache::instance().addImage(c.name);
        TextureCache::instance().addImage(c.name);
        EXPECT_TRUE(tex->isPlaceholder()) << c.name;
        EXPECT_EQ(tex->width(), 64) << c.name;
    }
    auto warnings = trace("warning");
    ASSERT_EQ(warnings.size(), std::size(cases));
    for (auto& w : warnings) EXPECT_NE(w["text"].get<std::string>().find("too large"), std::string::npos) << w;
    // At the limit is fine, either way.
    pictureFile(dir, "edge_limits.png", kMaxPictureSide, 1);
    EXPECT_FALSE(TextureCache::instance().addImage("edge_limits.png")->isPlaceholder());
    pictureFile(dir, "edge_tall_limits.png", 1, kMaxPictureSide);
    EXPECT_FALSE(TextureCache::instance().addImage("edge_tall_limits.png")->isPlaceholder());
}

// A PNG whose image data goes on past what its header's size needs: libpng inflated all of it
// (an 8 MB file took 15 s) and showed the picture with a warning of its own. It is refused as
// soon as the data passes the size, with one warning; the same picture with the data it needs
// decodes.
TEST_F(PictureLimits, APngWhoseDataInflatesPastItsSizeIsThePlaceholderWithOneWarning) {
    const size_t extra = size_t(32) << 20;
    for (const char* name : {"inflating.png", "exact.png"}) {
        std::ofstream(dir + "/" + name, std::ios::binary)
            << testfiles::inflatingPng(42, 20, name[0] == 'i' ? extra : 0);
        auto picture = TextureCache::instance().addImage(name);
        picture->decode();
        EXPECT_EQ(picture->isPlaceholder(), name[0] == 'i') << name;
    }
    EXPECT_LT(std::filesystem::file_size(dir + "/inflating.png"), 64u << 10);
    auto warnings = trace("warning");
    ASSERT_EQ(warnings.size(), 1u);
    std::string text = warnings[0]["text"];
    EXPECT_NE(text.find("\"inflating.png\""), std::string::npos) << text;
    EXPECT_NE(text.find("is damaged (its image data holds more than its 42x20 pixels)"), std::string::npos) << text;
    // Pictures with exactly the data they need, of every bit depth and colour type, interlaced
    // (the seven passes of rows) or not, at sizes that leave passes empty, still decode.
    struct Kind {
        int depth, type;
    };
    const Kind kinds[] = {{1, PNG_COLOR_TYPE_GRAY},    {2, PNG_COLOR_TYPE_GRAY},      {4, PNG_COLOR_TYPE_PALETTE},
                          {8, PNG_COLOR_TYPE_PALETTE}, {16, PNG_COLOR_TYPE_GRAY},     {8, PNG_COLOR_TYPE_GRAY_ALPHA},
                          {16, PNG_COLOR_TYPE_RGB},    {8, PNG_COLOR_TYPE_RGB_ALPHA}, {16, PNG_COLOR_TYPE_RGB_ALPHA}};
    const std::pair<int, int> sizes[] = {{1, 1}, {3, 2}, {37, 29}, {8, 8}, {9, 1}};
    for (const Kind& k : kinds)
        for (auto [w, h] : sizes)
            for (bool interlaced : {false, true}) {
                std::string png = testfiles::libpngFile(w, h, k.depth, k.type, interlaced);
                DecodedPicture decoded =
                    decodePictureBytes(reinterpret_cast<const unsigned char*>(png.data()), png.size());
                std::string kind = "depth " + std::to_string(k.depth) + " type " + std::to_string(k.type) + " " +
                                   std::to_string(w) + "x" + std::to_string(h) + (interlaced ? " interlaced" : "");
                ASSERT_TRUE(decoded.surface) << kind << ": " << decoded.problem;
                // The pixels SDL_image gives for the file itself.
                SurfacePtr plain(IMG_LoadTyped_RW(SDL_RWFromConstMem(png.data(), int(png.size())), 1, "PNG"));
                ASSERT_TRUE(plain) << kind;
                plain.reset(SDL_ConvertSurfaceFormat(plain.get(), SDL_PIXELFORMAT_RGBA32, 0));
                for (int y = 0; y < h; ++y)
                    ASSERT_EQ(std::memcmp(static_cast<uint8_t*>(decoded.surface->pixels) + y * decoded.surface->pitch,
                                          static_cast<uint8_t*>(plain->pixels) + y * plain->pitch, size_t(w) * 4),
                              0)
                        << kind << " row " << y;
            }
}

// A w x h JPEG of a pattern, written by libjpeg: grey or colour, its colour planes at full size
// or half, baseline or progressive.
std::string patternJpeg(int w, int h, bool grey, bool halfColour, bool progressive) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(w), c.image_height = JDIMENSION(h);
    c.input_components = grey ? 1 : 3, c.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 85, TRUE);
    if (!grey) c.comp_info[0].h_samp_factor = c.comp_info[0].v_samp_factor = halfColour ? 2 : 1;
    if (progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(size_t(w) * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            for (int i = 0; i < c.input_components; ++i)
                row[size_t(x * c.input_components + i)] = uint8_t(x * (7 + 3 * i) + y * (5 - i) + x * y);
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::string bytes(reinterpret_cast<char*>(out), size);
    std::free(out);
    return bytes;
}

// A JPEG decodes straight into RGBA: to the very pixels SDL_image gives, converted, for every kind
// of photograph, and wholly opaque.
TEST_F(PictureLimits, AJpegDecodesToSdlImagesPixelsWhollyOpaque) {
    struct Case {
        const char* name;
        bool grey, halfColour, progressive;
    };
    const Case cases[] = {{"colour, half-size colour planes", false, true, false},
                          {"colour, full-size colour planes", false, false, false},
                          {"colour, progressive", false, true, true},
                          {"grey", true, false, false},
                          {"grey, progressive", true, false, true}};
    for (const Case& c : cases) {
        std::string bytes = patternJpeg(37, 23, c.grey, c.halfColour, c.progressive);
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
        DecodedPicture picture = decodePictureBytes(data, bytes.size());
        ASSERT_TRUE(picture.surface) << c.name << ": " << picture.problem;
        SDL_RWops* in = SDL_RWFromConstMem(data, int(bytes.size()));
        SurfacePtr loaded(IMG_LoadJPG_RW(in));
        SDL_RWclose(in);
        ASSERT_TRUE(loaded) << c.name;
        SurfacePtr sdl(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
        ASSERT_EQ(picture.surface->format->format, SDL_PIXELFORMAT_RGBA32);
        ASSERT_EQ(picture.surface->w, sdl->w);
        ASSERT_EQ(picture.surface->h, sdl->h);
        for (int y = 0; y < sdl->h; ++y)
            ASSERT_EQ(std::memcmp(static_cast<const uint8_t*>(picture.surface->pixels) + y * picture.surface->pitch,
                                  static_cast<const uint8_t*>(sdl->pixels) + y * sdl->pitch, size_t(sdl->w) * 4),
                      0)
                << c.name << ", row " << y;
        EXPECT_EQ(picture.opaque.x, 0) << c.name;
        EXPECT_EQ(picture.opaque.y, 0) << c.name;
        EXPECT_EQ(picture.opaque.w, 37) << c.name;
        EXPECT_EQ(picture.opaque.h, 23) << c.name;
    }
}

// Photographs saved by print tools hold inks, not colours: CMYK, or YCCK. Their colours used to
// come out wrong (red as blue) without a word; they are shown as the inks make them.
TEST_F(PictureLimits, CmykAndYcckPhotographsShowTheirColours) {
    struct Case {
        const char* name;
        unsigned char ink[4];
        uint8_t rgb[3];
    };
    const Case cases[] = {{"red", {0, 255, 255, 0}, {255, 0, 0}},
                          {"green", {255, 0, 255, 0}, {0, 255, 0}},
                          {"blue", {255, 255, 0, 0}, {0, 0, 255}},
                          {"grey", {0, 0, 0, 128}, {127, 127, 127}},
                          {"darkYellow", {0, 0, 255, 64}, {191, 191, 0}}};
    for (const Case& c : cases)
        for (bool ycck : {false, true}) {
            std::string name = std::string(c.name) + (ycck ? "_ycck.jpg" : "_cmyk.jpg");
            std::string bytes = testfiles::cmykJpeg(16, 8, c.ink, ycck);
            PictureHeader header =
                parsePictureHeader(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
            EXPECT_EQ(header.components, 4) << name;
            DecodedPicture picture =
                decodePictureBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
            ASSERT_TRUE(picture.surface) << name << ": " << picture.problem;
            ASSERT_EQ(picture.surface->format->format, SDL_PIXELFORMAT_RGBA32);
            const auto* px = static_cast<const uint8_t*>(picture.surface->pixels) + 4 * picture.surface->pitch + 4 * 8;
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(px[i], c.rgb[i], 6) << name << " channel " << i;
            EXPECT_EQ(px[3], 255) << name;
        }
}

TEST_F(PictureLimits, EachKindOfBadPictureSaysWhatIsWrong) {
    std::ofstream(dir + "/garbage_limits.png") << "this is no picture";
    std::ofstream(dir + "/empty_limits.png");
    std::string cut = pictureFile(dir, "cut_limits.png", 50, 50);
    std::filesystem::resize_file(cut, 60);
    const std::pair<const char*, const char*> cases[] = {{"garbage_limits.png", "not a PNG or JPEG"},
                                                         {"empty_limits.png", "not a PNG or JPEG"},
                                                         {"cut_limits.png", "is cut short"},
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

// Warnings that name the file.
size_t warningsNaming(const std::vector<nlohmann::json>& warnings, const std::string& name) {
    size_t n = 0;
    for (auto& w : warnings) n += w["text"].get<std::string>().find("\"" + name + "\"") != std::string::npos;
    return n;
}

// A picture cut anywhere (a broken download) is the placeholder with one warning, at once: a PNG
// cut inside a chunk before its image data used to make the decoder loop for ever, a JPEG cut in
// half decoded to a grey block without a word.
TEST_F(PictureLimits, APictureCutAnywhereIsThePlaceholderWithOneWarning) {
    const std::string kinds[2] = {palettePng(dir + "/whole.png", 32, 32), photoJpeg(dir + "/whole.jpg", 48, 40)};
    for (const std::string& bytes : kinds) {
        bool png = bytes[1] == 'P';
        std::vector<std::string> names;
        for (size_t cut = 1; cut < bytes.size(); ++cut) {
            names.push_back("cut_" + std::to_string(cut) + (png ? ".png" : ".jpg"));
            std::ofstream(dir + "/" + names.back(), std::ios::binary) << bytes.substr(0, cut);
            auto picture = TextureCache::instance().addImage(names.back());
            picture->decode();
            ASSERT_TRUE(picture->isPlaceholder()) << names.back();
        }
        auto warnings = trace("warning");
        for (const std::string& name : names) ASSERT_EQ(warningsNaming(warnings, name), 1u) << name;
    }
    for (const char* whole : {"whole.png", "whole.jpg"}) {
        auto picture = TextureCache::instance().addImage(whole);
        picture->decode();
        EXPECT_FALSE(picture->isPlaceholder()) << whole;
    }
}

// Files that are no picture of ours, each refused with one warning that says what it is.
TEST_F(PictureLimits, WhatIsNoPictureOfOursIsNamedForWhatItIs) {
    ASSERT_EQ(::mkfifo((dir + "/fifo.png").c_str(), 0600), 0);
    std::filesystem::create_directory(dir + "/folder.png");
    {
        // No pixels: a 0 x 0 header.
        std::string png = palettePng(dir + "/empty.png", 4, 4);
        putBe32(png, 16, 0);
        putBe32(png, 20, 0);
        std::ofstream(dir + "/empty.png", std::ios::binary) << png;
        // A JPEG's frame header (257 x 257) whose segment holds a picture of another format that
        // SDL_image reads too, as that format's decoder would take it: only the JPEG decoder may
        // see it. No NUL byte, or SDL_image would not look that far.
        std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"257\" height=\"257\"></svg>";
        svg.resize(250, ' ');
        std::ofstream(dir + "/svg.jpg", std::ios::binary)
            << "\xff\xd8\xff\xc0\x01\x01\x08\x01\x01\x01\x01" << svg << "  ";
    }
    struct Case {
        const char* name;
        const char* says;
    };
    const Case cases[] = {{"fifo.png", "is a FIFO, not a regular file"},
                          {"folder.png", "is a folder, not a regular file"},
                          {"empty.png", "has no pixels (0x0)"},
                          {"svg.jpg", "is damaged"}};
    for (const Case& c : cases) {
        auto picture = TextureCache::instance().addImage(c.name);
        picture->decode();
        EXPECT_TRUE(picture->isPlaceholder()) << c.name;
        auto warnings = trace("warning");
        ASSERT_EQ(warningsNaming(warnings, c.name), 1u) << c.name;
        std::string text = warnings.back()["text"];
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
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

// The headless player itself, on the engine's own test scene: drags, taps, shots, bad lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "scenes/scene_layout.h"
#include "support/headless.h"
#include "support/script.h"

namespace {

TEST(Headless, DragsAndTapsTheEngineTestScene) {
    auto run = playScript("wait 0.2\ndrag 320 548 500 800 12\ntap 480 300\nwait 0.3\ndump\nshot engine.png\n",
                          {"--start", "EngineTestScene"});
    ASSERT_EQ(run.status, 0) << run.err;
    auto dump = run.lastDump();
    auto dragged = findNode(dump, "test_drag");
    ASSERT_FALSE(dragged.is_null());
    EXPECT_NEAR(dragged["x"].get<double>(), 500, 0.01);
    EXPECT_NEAR(dragged["y"].get<double>(), 800, 0.01);
    auto spinner = findNode(dump, "test_spinner");
    // One tap tinted the spinner blue.
    EXPECT_EQ(spinner["color"], nlohmann::json::array({90, 90, 250}));
    EXPECT_TRUE(std::filesystem::exists(run.dir + "/shots/engine.png"));
    // The media nodes report their state: a bar at 37 %, a live fountain, a slab with a bite.
    for (auto& n : allNodes(dump)) {
        if (n["kind"] == "progress") {
            EXPECT_EQ(n["percent"], 37.0);
        } else if (n["kind"] == "particles") {
            EXPECT_GT(n["particles"].get<int>(), 50);
        } else if (n["kind"] == "render_texture") {
            EXPECT_EQ(n["opaque_pixels"], 160 * 160 - 50 * 50);
        }
    }
    EXPECT_EQ(run.events.back()["ev"], "exit");
}

TEST(Headless, ABadLineStopsTheRunWithStatusTwoAndItsNumber) {
    auto run = playScript("wait 1\ntap 1 2\nfly 3\nshot never.png\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(":3:"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("fly"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(run.dir + "/shots/never.png"));
}

TEST(Headless, MissingPicturesShowAPlaceholderAndAreNamedOnce) {
    // Every English picture but one: that one is named once, however often it is asked for.
    auto art = std::filesystem::temp_directory_path() / ("pizza-art-" + std::to_string(::getpid()));
    std::filesystem::create_directories(art);
    for (auto& f : std::filesystem::directory_iterator(PIZZA_ASSETS))
        if (f.is_regular_file() && f.path().filename() != "h_logo.png")
            std::filesystem::copy_file(f.path(), art / f.path().filename());
    auto run =
        playScript(Script().wait(0.5).tap(layout::home::play).wait(1.5).back().wait(1.5).dump().shot("missing.png"),
                   {"--assets", art.string()});
    std::filesystem::remove_all(art);
    ASSERT_EQ(run.status, 0) << run.err;
    auto warnings = run.of("warning");
    int logo = 0;
    for (auto& w : warnings) logo += w["text"].get<std::string>().find("\"h_logo.png\"") != std::string::npos;
    EXPECT_EQ(logo, 1);  // Home was built twice; the missing logo was reported once
    auto d = findNode(run.lastDump(), "h_logo.png");
    EXPECT_EQ(d["width"], 64);
    EXPECT_TRUE(std::filesystem::exists(run.dir + "/shots/missing.png"));
}

TEST(Headless, AnyScreenSizeIsStretchedOverTheDesignSpace) {
    // Script points are design points whatever the screen: Rate Us answers on a wide, short screen too.
    auto run = playScript(Script().wait(0.5).tap(layout::home::rateUs).shot("wide.png"), {"--size", "900x500"});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.of("bridge").size(), 1u);
    EXPECT_EQ(run.of("bridge")[0]["command"], "rateUs");
    EXPECT_TRUE(std::filesystem::exists(run.dir + "/shots/wide.png"));
}

TEST(Headless, UnknownStartSceneAndBadOptionsAreRefused) {
    EXPECT_EQ(playScript("wait 1\n", {"--start", "NoSuchScene"}).status, 2);
    EXPECT_EQ(playScript("wait 1\n", {"--size", "12x"}).status, 2);
    EXPECT_EQ(playScript("wait 1\n", {"--seed", "-4"}).status, 2);
}

}  // namespace

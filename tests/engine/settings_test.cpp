// The settings store: persistence, unknown keys, atomic writes, and unreadable files.
#include "engine/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/engine_fixture.h"

using eng::UserDefault;
namespace fs = std::filesystem;

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class SettingsTest : public EngineTest {
protected:
    std::string path() const { return dir + "/settings.json"; }
};

TEST_F(SettingsTest, AMissingFileIsAnEmptyStoreAndWritesSurviveReopening) {
    auto& store = UserDefault::instance();
    store.open(path());
    EXPECT_EQ(store.getIntegerForKey("Pizza", 0), 0);
    EXPECT_EQ(store.getIntegerForKey("Pizza", 7), 7);
    store.setIntegerForKey("Pizza", 1);
    store.setIntegerForKey("Cup", 3);
    store.open(path());
    EXPECT_EQ(store.getIntegerForKey("Pizza", 0), 1);
    EXPECT_EQ(store.getIntegerForKey("Cup", 0), 3);
    EXPECT_FALSE(fs::exists(path() + ".tmp"));
    auto writes = trace("store");
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0]["key"], "Pizza");
    EXPECT_EQ(writes[0]["value"], 1);
}

TEST_F(SettingsTest, KeysItDoesNotKnowAreKept) {
    std::ofstream(path()) << R"({"Volume": "loud", "Other": [1, 2], "Meat": 2})";
    auto& store = UserDefault::instance();
    store.open(path());
    EXPECT_EQ(store.getIntegerForKey("Meat", 0), 2);
    EXPECT_EQ(store.getIntegerForKey("Volume", 5), 5);  // not an integer: the default
    store.setIntegerForKey("Flavour", 1);
    auto saved = nlohmann::json::parse(readAll(path()));
    EXPECT_EQ(saved["Volume"], "loud");
    EXPECT_EQ(saved["Other"], nlohmann::json::array({1, 2}));
    EXPECT_EQ(saved["Flavour"], 1);
}

struct BadFile {
    const char* name;
    std::string content;
};

class UnreadableSettings : public SettingsTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(UnreadableSettings, GiveAnEmptyStoreOneWarningAndKeepTheFileAside) {
    const std::string content = GetParam().content;
    {
        std::ofstream out(path(), std::ios::binary);
        out << content;
    }
    std::ofstream(path() + ".corrupt") << "an older bad file";
    auto& store = UserDefault::instance();
    store.open(path());
    EXPECT_EQ(store.getIntegerForKey("Pizza", 0), 0);
    EXPECT_EQ(trace("warning").size(), 1u);
    EXPECT_EQ(readAll(path() + ".corrupt.1"), content);
    EXPECT_EQ(readAll(path() + ".corrupt"), "an older bad file");
    store.setIntegerForKey("Pizza", 1);
    store.open(path());
    EXPECT_EQ(store.getIntegerForKey("Pizza", 0), 1);
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableSettings,
                         ::testing::Values(BadFile{"garbage", "this is not json at all"},
                                           BadFile{"truncated", R"({"Pizza": 1, "Flav)"},
                                           BadFile{"binary", std::string("\x00\xff\xfe\x01\x02", 5)},
                                           BadFile{"notAnObject", "[1, 2, 3]"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, AWriteThatCannotBeSavedKeepsTheValueInMemory) {
    auto& store = UserDefault::instance();
    std::ofstream(dir + "/plainfile") << "x";
    store.open(dir + "/plainfile/settings.json");  // its folder can never be made
    store.setIntegerForKey("Pizza", 1);
    EXPECT_EQ(store.getIntegerForKey("Pizza", 0), 1);
    EXPECT_EQ(trace("warning").size(), 1u);
}

}  // namespace

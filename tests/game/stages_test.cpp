// The sauce, topping, meat, final topping and serving stages, and a whole game from launch.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "support/headless.h"

namespace {

std::vector<std::string> assetsInOrder(const nlohmann::json& dump) {
    std::vector<std::string> out;
    for (auto& n : allNodes(dump)) out.push_back(n.value("asset", ""));
    return out;
}

int indexOf(const std::vector<std::string>& v, const std::string& s) {
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i] == s) return int(i);
    return -1;
}

std::vector<std::string> commands(const HeadlessRun& run) {
    std::vector<std::string> out;
    for (auto& b : run.of("bridge")) out.push_back(b["command"]);
    return out;
}

TEST(Play5, ButtonsGrowInThenASauceGrowsOverTheBaseAndIsStored) {
    auto run = playScript("wait 0.5\ntap 405 928\nwait 1.6\ntap 405 928\nwait 0.5\ndump\ntap 94 928\nwait 0.6\ndump\n",
                          {"--start", "Play5"}, R"({"Pizza": 1})");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(commands(run), std::vector<std::string>{"showSlotB"});  // the first touch, though it hit nothing
    auto stores = run.of("store");
    ASSERT_EQ(stores.size(), 1u);  // the second tap fell while the sauce was growing
    EXPECT_EQ(stores[0]["key"], "Flavour");
    EXPECT_EQ(stores[0]["value"], 2);
    auto d = run.dumps();
    auto sauce = findNode(d[0], "p5_s_flv_3.png");
    EXPECT_NEAR(sauce["scale_x"].get<double>(), 0.5 + 2.0 / 60, 0.005);  // the tap itself took two frames
    EXPECT_FALSE(findNode(d[0], "c_btn_next.png")["visible"].get<bool>());
    EXPECT_NEAR(findNode(d[1], "p5_s_flv_3.png")["scale_x"].get<double>(), 1.0, 1e-4);
    EXPECT_TRUE(findNode(d[1], "c_btn_next.png")["visible"].get<bool>());
    auto order = assetsInOrder(d[1]);
    EXPECT_LT(indexOf(order, "p5_square_base.png"), indexOf(order, "p5_s_flv_3.png"));
    auto sparkle = run.times("effect", "file", "m_sparkle.mp3");
    ASSERT_EQ(sparkle.size(), 1u);
    EXPECT_NEAR(sparkle[0] - stores[0]["t"].get<double>(), 0.2, 1.5 / 60);
}

TEST(Play5, TheSecondSauceButtonClicksTwice) {
    auto run = playScript("wait 2.1\ntap 250 928\n", {"--start", "Play5"});
    auto clicks = run.times("effect", "file", "m_click.mp3");
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0], clicks[1]);
}

TEST(Play6, VegetablesGoOnInAnyOrderAndCountOnce) {
    auto run = playScript(
        "wait 2.1\ntap 393 928\ntap 393 928\ntap 393 928\ntap 393 928\ndump\n"
        "tap 544 928\ntap 94 928\ntap 238 928\nwait 0.6\ndump\n",
        {"--start", "Play6"}, R"({"Pizza": 1, "Flavour": 3})");
    ASSERT_EQ(run.status, 0) << run.err;
    auto bridge = run.of("bridge");
    ASSERT_EQ(bridge.size(), 1u);
    EXPECT_EQ(bridge[0]["command"], "cacheSlot2");
    auto d = run.dumps();
    EXPECT_TRUE(findNode(d[0], "p6_cucumber_1.png")["visible"].get<bool>());
    EXPECT_FALSE(findNode(d[0], "p6_onion_1.png")["visible"].get<bool>());
    EXPECT_FALSE(findNode(d[0], "c_btn_next.png")["visible"].get<bool>());
    EXPECT_EQ(findNode(d[0], "p6_btn_1.png")["color"], nlohmann::json::array({128, 128, 128}));
    EXPECT_TRUE(findNode(d[1], "c_btn_next.png")["visible"].get<bool>());
    EXPECT_EQ(findNode(d[1], "p6_btn_1.png")["color"], nlohmann::json::array({255, 255, 255}));
    auto order = assetsInOrder(d[1]);
    EXPECT_LT(indexOf(order, "p5_square_base.png"), indexOf(order, "p5_s_flv_4.png"));
    EXPECT_LT(indexOf(order, "p5_s_flv_4.png"), indexOf(order, "p6_onion_1.png"));
    EXPECT_EQ(run.times("effect", "file", "m_sparkle.mp3").size(), 7u);  // every tap fires the burst again
}

TEST(Play7, SecondToppingsStackInTheirOwnOrderWhateverTheTaps) {
    auto run = playScript(
        "wait 2.1\ntap 544 928\ntap 393 928\ntap 238 928\ntap 94 928\nwait 0.6\ndump\ntap 560 98\nwait 1.2\n",
        {"--start", "Play7"});
    auto d = run.lastDump();
    auto order = assetsInOrder(run.dumps()[0]);
    int capsicum = indexOf(order, "p6_Shimla_1.png"), leaves = indexOf(order, "p7_leaves.png"),
        mushrooms = indexOf(order, "p7_Mashroom.png"), olives = indexOf(order, "p7_olive.png"),
        rings = indexOf(order, "p7_ring.png");
    EXPECT_LT(capsicum, leaves);
    EXPECT_LT(leaves, mushrooms);
    EXPECT_LT(mushrooms, olives);
    EXPECT_LT(olives, rings);
    EXPECT_EQ(findNode(run.dumps()[0], "p7_leaves.png")["y"], 553);
    EXPECT_EQ(findNode(run.dumps()[0], "p7_Mashroom.png")["y"], 543);
    EXPECT_EQ(run.of("transition").back()["to"], "Play8");
}

TEST(Play8, TheLastMeatTappedStaysAboveTheToppings) {
    auto run = playScript(
        "wait 0.5\ntap 560 98\nwait 1.6\ntap 393 928\nwait 0.5\ntap 94 928\nwait 0.1\ndump\n"
        "tap 560 98\nwait 1.2\n",
        {"--start", "Play8"});
    auto d = run.dumps()[0];
    auto order = assetsInOrder(d);
    EXPECT_NE(indexOf(order, "p8_meat_1.png"), -1);
    EXPECT_EQ(indexOf(order, "p8_meat_3.png"), -1);
    EXPECT_GT(indexOf(order, "p8_meat_1.png"), indexOf(order, "p7_ring.png"));
    EXPECT_EQ(findNode(d, "p7_leaves.png")["y"], 548);  // the later stages draw it at the centre
    auto stores = run.of("store");
    ASSERT_EQ(stores.size(), 2u);
    EXPECT_EQ(stores.back()["value"], 0);
    EXPECT_EQ(run.times("effect", "file", "m_sparkle.mp3").size(), 2u);
    EXPECT_EQ(run.of("transition").size(), 2u);  // the launch jump, then Play9 (not the early Next tap)
    EXPECT_EQ(run.of("transition").back()["to"], "Play9");
}

TEST(Play9, TheMeatLiesUnderTheToppingsAndTheChoiceIsStoredAsCup) {
    auto run = playScript("wait 2.1\ntap 544 938\nwait 0.5\ntap 238 938\nwait 0.1\ndump\ntap 560 98\nwait 1.2\n",
                          {"--start", "Play9"}, R"({"Meat": 2})");
    auto order = assetsInOrder(run.dumps()[0]);
    EXPECT_LT(indexOf(order, "p8_meat_3.png"), indexOf(order, "p6_onion_1.png"));
    EXPECT_GT(indexOf(order, "p9_top_2.png"), indexOf(order, "p7_ring.png"));
    EXPECT_EQ(run.of("store").back()["key"], "Cup");
    EXPECT_EQ(run.of("store").back()["value"], 1);
    EXPECT_EQ(commands(run), (std::vector<std::string>{"hideSlotB", "showSlot2"}));
    EXPECT_EQ(run.of("transition").back()["to"], "Play10");
}

TEST(Play10, FifteenBitesEatThePizzaAndTheCelebrationFalls) {
    std::ostringstream s;
    s << "wait 2.2\ndump\ntap 600 1000\n";
    // Fourteen bites spread over the pizza (400 points across, at (335, 333)), then the centre.
    for (int i = 0; i < 14; ++i) s << "tap " << 175 + (i % 5) * 80 << " " << 213 + (i / 5) * 120 << "\ndump\n";
    s << "tap 335 333\nwait 0.5\ndump\ntap 335 333\nwait 2\ndump\ntap 120 78\ntap 520 78\nwait 1.2\n";
    auto run = playScript(s.str(), {"--start", "Play10"}, R"({"Cup": 1})");
    ASSERT_EQ(run.status, 0) << run.err;
    auto d = run.dumps();
    auto opaque = [&](int i) {
        for (auto& n : allNodes(d[i]))
            if (n["kind"] == "render_texture") return n["opaque_pixels"].get<int>();
        return -1;
    };
    EXPECT_FALSE(findNode(d[0], "p10_obj_2.png").is_null());
    EXPECT_FALSE(findNode(d[0], "p10_round_pizza.png")["visible"].get<bool>());
    EXPECT_GT(opaque(0), 100000);
    for (int i = 1; i <= 14; ++i) EXPECT_LT(opaque(i), opaque(i - 1)) << "bite " << i;
    // Fifteen bites spread over the pizza eat most of it.
    EXPECT_LT(opaque(15), opaque(0) / 3);
    EXPECT_EQ(run.times("effect", "file", "m_eating.mp3").size(), 15u);  // not for the tap off the pizza
    EXPECT_EQ(findNode(d[1], "p10_tap_to_eat.png")["y"], 848);
    // After the fifteenth: the sign shrinks, two celebration pictures fall (one mirrored).
    auto after = d[15];
    EXPECT_NEAR(findNode(after, "p10_tap_to_eat.png")["scale_x"].get<double>(), 0.5, 0.05);
    auto first = findNode(after, "p10_clelebration_2.png"), second = findNode(after, "p10_clelebration_2.png", 1);
    EXPECT_EQ(first["z"], 5);
    EXPECT_EQ(second["scale_x"], -1);
    EXPECT_LT(first["y"].get<double>(), 1096);
    EXPECT_EQ(run.times("effect", "file", "m_sparkle.mp3").size(), 1u);
    EXPECT_EQ(opaque(16), opaque(15));  // the sixteenth tap took no bite
    EXPECT_EQ(findNode(d[16], "p10_btn_home.png")["x"], 120);
    EXPECT_EQ(commands(run), std::vector<std::string>{"cacheSlot2"});
    EXPECT_EQ(run.of("transition").back()["to"], "Home");
    EXPECT_EQ(run.of("scene").back()["name"], "Home");
}

TEST(Play10, ReplayServesAFreshPizzaAgainAndAgain) {
    std::ostringstream s;
    for (int round = 0; round < 12; ++round) {
        s << "wait 0.3\n";
        for (int i = 0; i < 15; ++i) s << "tap 335 333\n";
        s << "wait 2.1\ntap 520 78\nwait 1.1\n";
    }
    auto run = playScript(s.str(), {"--start", "Play10"}, R"({"Pizza": 1})");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.of("scene").size(), 2u + 12);
    EXPECT_EQ(run.times("effect", "file", "m_eating.mp3").size(), 15u * 12);
}

// A whole game from launch: square pizza through every stage and home again.
TEST(Game, AWholeGameFromLaunchToTheMenu) {
    std::ostringstream s;
    s << "wait 0.5\ntap 491 272\nwait 1.2\ntap 420 308\nwait 2.2\n";  // Home, Selection1, Play1
    s << "tap 320 848\nwait 6\ntap 320 808\nwait 5.2\ntap 320 798\nwait 8.1\ntap 320 798\nwait 7.1\n"
         "tap 320 848\nwait 4.7\ntap 370 853\nwait 4.7\ndown 320 868\n";
    for (int i = 0; i < 236; ++i) s << "move " << (i % 2 ? 300 : 340) << " 500\n";
    s << "up 300 500\ntap 560 98\nwait 1.2\n";  // Play2
    s << "down 331 248\n";
    for (int i = 0; i < 161; ++i) s << "move " << (i % 2 ? 310 : 330) << " 548\n";
    s << "up 320 548\nwait 0.5\ntap 560 98\nwait 1.2\n";  // Play3
    s << "down 165 338\n";
    for (int i = 0; i < 241; ++i) s << "move " << (i % 2 ? 400 : 420) << " 600\n";
    s << "up 420 600\nwait 0.5\ntap 560 98\nwait 1.2\n";  // Play4
    s << "tap 280 423\nwait 1.8\ntap 320 848\nwait 1.1\ntap 280 423\nwait 0.8\ntap 313 623\nwait 5.4\ntap 560 98\nwait "
         "1.2\n";
    s << "wait 2.1\ntap 94 928\nwait 1.1\ntap 560 98\nwait 1.2\n";                               // Play5
    s << "wait 2.1\ntap 94 928\ntap 238 928\ntap 393 928\ntap 544 928\ntap 560 98\nwait 1.2\n";  // Play6
    s << "wait 2.1\ntap 94 928\ntap 238 928\ntap 393 928\ntap 544 928\ntap 560 98\nwait 1.2\n";  // Play7
    s << "wait 2.1\ntap 238 928\ntap 560 98\nwait 1.2\n";                                        // Play8
    s << "wait 2.1\ntap 393 938\ntap 560 98\nwait 1.2\n";                                        // Play9
    s << "wait 0.5\n";
    for (int i = 0; i < 15; ++i) s << "tap 335 333\n";
    s << "wait 2.1\ntap 120 78\nwait 1.2\n";
    auto run = playScript(s.str(), {}, "");
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> scenes;
    for (auto& e : run.of("scene")) scenes.push_back(e["name"]);
    EXPECT_EQ(scenes, (std::vector<std::string>{"Home", "Selection1", "Play1", "Play2", "Play3", "Play4", "Play5",
                                                "Play6", "Play7", "Play8", "Play9", "Play10", "Home"}));
    std::map<std::string, int> stored;
    for (auto& e : run.of("store")) stored[e["key"]] = e["value"];
    EXPECT_EQ(stored, (std::map<std::string, int>{{"Pizza", 1}, {"Flavour", 0}, {"Meat", 1}, {"Cup", 2}}));
    EXPECT_TRUE(run.of("warning").empty());
    // The menu came back with its music.
    EXPECT_EQ(run.of("music").size(), 2u);
}

}  // namespace

// The sauce, topping, meat, final topping and serving stages, and a whole game from launch.
#include <gtest/gtest.h>

#include <map>

#include "scenes/scene_layout.h"
#include "stages/stage_layout.h"
#include "support/headless.h"
#include "support/script.h"

namespace {

namespace at = layout;
// Shared by the stage tests, so that a tap on Next aims at the layout's own point.
const eng::Vec2 kNext = layout::stage::next;

// Flattens a dump depth first, parents before their children, into picture names. A node without a
// picture adds an empty string, so positions here match those in allNodes(), hidden nodes
// included. The tests compare positions to tell which picture lies above which.
std::vector<std::string> assetsInOrder(const nlohmann::json& dump) {
    std::vector<std::string> out;
    for (auto& n : allNodes(dump)) out.push_back(n.value("asset", ""));
    return out;
}

// Gives the first position of a picture, or -1 when the tree does not hold it. The Play8 test uses
// -1 to show that a replaced meat has left the tree.
int indexOf(const std::vector<std::string>& v, const std::string& s) {
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i] == s) return int(i);
    return -1;
}

// Lists the bridge commands in the order the run traced them, so that one comparison checks their
// number, order and wording.
std::vector<std::string> commands(const HeadlessRun& run) {
    std::vector<std::string> out;
    for (auto& b : run.of("bridge")) out.push_back(b["command"]);
    return out;
}

TEST(Play5, ButtonsGrowInThenASauceGrowsOverTheBaseAndIsStored) {
    const auto& button = at::play5::sauceButtons;
    // The first tap comes at 0.5 s, before the buttons can be hit. The next one picks button 2,
    // and the tap on button 0 falls about half a second into the growth and must be ignored.
    auto run = playScript(
        Script().wait(0.5).tap(button[2]).wait(1.6).tap(button[2]).wait(0.5).dump().tap(button[0]).wait(0.6).dump(),
        {"--start", "Play5"}, R"({"Pizza": 1})");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(commands(run), std::vector<std::string>{"showSlotB"});  // the first touch, though it hit nothing
    auto stores = run.of("store");
    ASSERT_EQ(stores.size(), 1u);  // the second tap fell while the sauce was growing
    // The store holds the button's index counted from 0, while picture names count from 1, so
    // button 2 stores 2 and shows p5_s_flv_3.png.
    EXPECT_EQ(stores[0]["key"], "Flavour");
    EXPECT_EQ(stores[0]["value"], 2);
    auto d = run.dumps();
    auto sauce = findNode(d[0], "p5_s_flv_3.png");
    // The scale equals the seconds since the tap: 30 frames of waiting and 2 of tapping give 32 /
    // 60, about 0.533. By the second dump another 38 frames have passed, 70 in all, so the growth
    // has ended at 1.
    EXPECT_NEAR(sauce["scale_x"].get<double>(), 0.5 + 2.0 / 60, 0.005);  // the tap itself took two frames
    EXPECT_FALSE(findNode(d[0], "c_btn_next.png")["visible"].get<bool>());
    EXPECT_NEAR(findNode(d[1], "p5_s_flv_3.png")["scale_x"].get<double>(), 1.0, 1e-4);
    EXPECT_TRUE(findNode(d[1], "c_btn_next.png")["visible"].get<bool>());
    auto order = assetsInOrder(d[1]);
    EXPECT_LT(indexOf(order, "p5_square_base.png"), indexOf(order, "p5_s_flv_3.png"));
    // The sparkle sounds 0.2 s after the choice is stored, and one and a half frames of slack
    // (0.025 s) absorb rounding to whole frames.
    auto sparkle = run.times("effect", "file", "m_sparkle.mp3");
    ASSERT_EQ(sparkle.size(), 1u);
    EXPECT_NEAR(sparkle[0] - stores[0]["t"].get<double>(), 0.2, 1.5 / 60);
}

// Both clicks must carry the same trace time, which means they sound in one frame and not as two
// separate touches.
TEST(Play5, TheSecondSauceButtonClicksTwice) {
    auto run = playScript(Script().wait(2.1).tap(at::play5::sauceButtons[1]), {"--start", "Play5"});
    auto clicks = run.times("effect", "file", "m_click.mp3");
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0], clicks[1]);
}

TEST(Play6, VegetablesGoOnInAnyOrderAndCountOnce) {
    const auto& veg = at::play6::buttons;
    // Four taps on one vegetable must not pass for four vegetables, so the first dump still has
    // Next hidden. The other three follow out of order, and only then does Next appear.
    auto run = playScript(Script()
                              .wait(2.1)
                              .tap(veg[2])
                              .tap(veg[2])
                              .tap(veg[2])
                              .tap(veg[2])
                              .dump()
                              .tap(veg[3])
                              .tap(veg[0])
                              .tap(veg[1])
                              .wait(0.6)
                              .dump(),
                          {"--start", "Play6"}, R"({"Pizza": 1, "Flavour": 3})");
    ASSERT_EQ(run.status, 0) << run.err;
    auto bridge = run.of("bridge");
    ASSERT_EQ(bridge.size(), 1u);
    EXPECT_EQ(bridge[0]["command"], "cacheSlot2");
    auto d = run.dumps();
    EXPECT_TRUE(findNode(d[0], "p6_cucumber_1.png")["visible"].get<bool>());
    EXPECT_FALSE(findNode(d[0], "p6_onion_1.png")["visible"].get<bool>());
    EXPECT_FALSE(findNode(d[0], "c_btn_next.png")["visible"].get<bool>());
    // In the first dump the button is tinted to 128 of 255, half brightness. The second dump, with
    // the set complete, has it at full colour.
    EXPECT_EQ(findNode(d[0], "p6_btn_1.png")["color"], nlohmann::json::array({128, 128, 128}));
    EXPECT_TRUE(findNode(d[1], "c_btn_next.png")["visible"].get<bool>());
    EXPECT_EQ(findNode(d[1], "p6_btn_1.png")["color"], nlohmann::json::array({255, 255, 255}));
    // The stored choices are rebuilt from the bottom up: Pizza 1 gives the square base, Flavour 3
    // gives sauce picture 4, and the vegetables lie on top.
    auto order = assetsInOrder(d[1]);
    EXPECT_LT(indexOf(order, "p5_square_base.png"), indexOf(order, "p5_s_flv_4.png"));
    EXPECT_LT(indexOf(order, "p5_s_flv_4.png"), indexOf(order, "p6_onion_1.png"));
    // Four taps on the same vegetable and one on each of the other three make 4 + 3 = 7 bursts.
    EXPECT_EQ(run.times("effect", "file", "m_sparkle.mp3").size(), 7u);  // every tap fires the burst again
}

TEST(Play7, SecondToppingsStackInTheirOwnOrderWhateverTheTaps) {
    const auto& top = at::play7::buttons;
    // The buttons are tapped from last to first, so a stage that stacked its toppings in tap order
    // could not pass the comparisons below.
    auto run = playScript(
        Script().wait(2.1).tap(top[3]).tap(top[2]).tap(top[1]).tap(top[0]).wait(0.6).dump().tap(kNext).wait(1.2),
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
    // While they are being placed, the toppings sit at heights of their own from the layout. Play8
    // draws the same leaves at the screen centre.
    EXPECT_EQ(findNode(run.dumps()[0], "p7_leaves.png")["y"], at::play7::leaves.y);
    EXPECT_EQ(findNode(run.dumps()[0], "p7_Mashroom.png")["y"], at::play7::mushrooms.y);
    EXPECT_EQ(run.of("transition").back()["to"], "Play8");
}

TEST(Play8, TheLastMeatTappedStaysAboveTheToppings) {
    const auto& meat = at::play8::buttons;
    // The Next tap at 0.5 s comes before a meat has been chosen and must lead nowhere. Meat 2 is
    // then replaced by meat 0 half a second later, and the dump shows the result of the swap.
    auto run = playScript(
        Script().wait(0.5).tap(kNext).wait(1.6).tap(meat[2]).wait(0.5).tap(meat[0]).wait(0.1).dump().tap(kNext).wait(
            1.2),
        {"--start", "Play8"});
    auto d = run.dumps()[0];
    auto order = assetsInOrder(d);
    EXPECT_NE(indexOf(order, "p8_meat_1.png"), -1);
    EXPECT_EQ(indexOf(order, "p8_meat_3.png"), -1);
    EXPECT_GT(indexOf(order, "p8_meat_1.png"), indexOf(order, "p7_ring.png"));
    EXPECT_EQ(findNode(d, "p7_leaves.png")["y"], at::screen::centre.y);  // the later stages draw it at the centre
    auto stores = run.of("store");
    // Each choice is written at once, so two taps leave two store events. The last one, 0, is the
    // value that later stages read.
    ASSERT_EQ(stores.size(), 2u);
    EXPECT_EQ(stores.back()["value"], 0);
    EXPECT_EQ(run.times("effect", "file", "m_sparkle.mp3").size(), 2u);
    EXPECT_EQ(run.of("transition").size(), 2u);  // the launch jump, then Play9 (not the early Next tap)
    EXPECT_EQ(run.of("transition").back()["to"], "Play9");
}

TEST(Play9, TheMeatLiesUnderTheToppingsAndTheChoiceIsStoredAsCup) {
    const auto& last = at::play9::buttons;
    // Meat 2 comes from the store and appears as p8_meat_3.png. The topping is changed from 3 to
    // 1, so the last stored value is 1 and its picture is p9_top_2.png.
    auto run = playScript(Script().wait(2.1).tap(last[3]).wait(0.5).tap(last[1]).wait(0.1).dump().tap(kNext).wait(1.2),
                          {"--start", "Play9"}, R"({"Meat": 2})");
    auto order = assetsInOrder(run.dumps()[0]);
    EXPECT_LT(indexOf(order, "p8_meat_3.png"), indexOf(order, "p6_onion_1.png"));
    EXPECT_GT(indexOf(order, "p9_top_2.png"), indexOf(order, "p7_ring.png"));
    EXPECT_EQ(run.of("store").back()["key"], "Cup");
    EXPECT_EQ(run.of("store").back()["value"], 1);
    // The order matters here: the banner slot is hidden before slot 2 is shown.
    EXPECT_EQ(commands(run), (std::vector<std::string>{"hideSlotB", "showSlot2"}));
    EXPECT_EQ(run.of("transition").back()["to"], "Play10");
}

TEST(Play10, FifteenBitesEatThePizzaAndTheCelebrationFalls) {
    const eng::Vec2 pizza = at::play10::pizza;
    Script s;
    // Dump 0 is taken before the tap at (600, 1000), which misses the pizza. From there dump i
    // follows bite i up to 15, and dump 16 follows the tap that comes too late.
    s.wait(2.2).dump().tap({600, 1000});
    // Fourteen bites spread over the pizza (400 points across), then the centre.
    s.times(14, [&](Script& bite, int i) {
        // The bites form a grid around the centre: x offsets from -160 to 160 in steps of 80, and
        // y offsets -120, 0 and 120. Bite 7, for example, has 7 % 5 = 2 and 7 / 5 = 1, so it lands
        // at (0, 0); the last row has four bites.
        bite.tap(pizza + eng::Vec2{-160.0f + float(i % 5) * 80, -120.0f + float(i / 5) * 120}).dump();
    });
    s.tap(pizza).wait(0.5).dump().tap(pizza).wait(2).dump().tap(at::play10::home).tap(at::play10::replay).wait(1.2);
    auto run = playScript(s, {"--start", "Play10"}, R"({"Cup": 1})");
    ASSERT_EQ(run.status, 0) << run.err;
    auto d = run.dumps();
    // Measures how much pizza is left by the opaque pixels of the first render texture in a dump,
    // or gives -1 when there is none.
    auto opaque = [&](int i) {
        for (auto& n : allNodes(d[i]))
            if (n["kind"] == "render_texture") return n["opaque_pixels"].get<int>();
        return -1;
    };
    EXPECT_FALSE(findNode(d[0], "p10_obj_2.png").is_null());
    EXPECT_FALSE(findNode(d[0], "p10_round_pizza.png")["visible"].get<bool>());
    EXPECT_GT(opaque(0), 100000);
    // Each bite must remove something new, so the count has to fall strictly from one dump to the
    // next.
    for (int i = 1; i <= 14; ++i) EXPECT_LT(opaque(i), opaque(i - 1)) << "bite " << i;
    // Fifteen bites spread over the pizza eat most of it.
    EXPECT_LT(opaque(15), opaque(0) / 3);
    EXPECT_EQ(run.times("effect", "file", "m_eating.mp3").size(), 15u);  // not for the tap off the pizza
    EXPECT_EQ(findNode(d[1], "p10_tap_to_eat.png")["y"], at::play10::tapToEat.y);
    // After the fifteenth: the sign shrinks, two celebration pictures fall (one mirrored).
    auto after = d[15];
    // This dump comes half a second after the fifteenth bite, when the sign is at about half its
    // scale. The slack of 0.05 covers the frames spent on the tap.
    EXPECT_NEAR(findNode(after, "p10_tap_to_eat.png")["scale_x"].get<double>(), 0.5, 0.05);
    // Both falling pictures use the same file, so the second is fetched by passing 1 as the match
    // number, counted from 0. A horizontal scale of -1 is what mirrors it.
    auto first = findNode(after, "p10_clelebration_2.png"), second = findNode(after, "p10_clelebration_2.png", 1);
    EXPECT_EQ(first["z"], 5);
    EXPECT_EQ(second["scale_x"], -1);
    // The y axis points up, so falling means a smaller y than at the start.
    EXPECT_LT(first["y"].get<double>(), at::play10::celebrationStart.y);
    EXPECT_EQ(run.times("effect", "file", "m_sparkle.mp3").size(), 1u);
    EXPECT_EQ(opaque(16), opaque(15));  // the sixteenth tap took no bite
    EXPECT_EQ(findNode(d[16], "p10_btn_home.png")["x"], at::play10::home.x);
    EXPECT_EQ(commands(run), std::vector<std::string>{"cacheSlot2"});
    // The script taps Replay right after Home. The later tap must not override the first, so both
    // the last transition and the last scene are Home.
    EXPECT_EQ(run.of("transition").back()["to"], "Home");
    EXPECT_EQ(run.of("scene").back()["name"], "Home");
}

TEST(Play10, ReplayServesAFreshPizzaAgainAndAgain) {
    Script s;
    // All fifteen bites hit the centre, so a bite counts even where the pizza is already gone. The
    // 2.1 s wait lets the closing animation finish before Replay is tapped.
    s.times(12, [](Script& round, int) {
        round.wait(0.3).times(15, [](Script& bite, int) { bite.tap(at::play10::pizza); });
        round.wait(2.1).tap(at::play10::replay).wait(1.1);
    });
    auto run = playScript(s, {"--start", "Play10"}, R"({"Pizza": 1})");
    ASSERT_EQ(run.status, 0) << run.err;
    // The launch and the jump to Play10 give two scenes and each replay adds one, 14 in all.
    // Fifteen bites in each of twelve rounds give 180 eating sounds, so no round starts with bites
    // left over.
    EXPECT_EQ(run.of("scene").size(), 2u + 12);
    EXPECT_EQ(run.times("effect", "file", "m_eating.mp3").size(), 15u * 12);
}

// A whole game from launch: square pizza through every stage and home again.
TEST(Game, AWholeGameFromLaunchToTheMenu) {
    namespace p1 = at::play1;
    const auto& shelf = p1::shelf;
    Script s;
    s.wait(0.5).tap(at::home::play).wait(1.2).tap(at::selection1::square).wait(2.2);  // Home, Selection1
    // Play1: the six ingredients as each arrives, then 236 mixing moves in the dish.
    s.tap(shelf[0]).wait(6).tap(shelf[1]).wait(5.2).tap(shelf[2]).wait(8.1).tap(shelf[3]).wait(7.1);
    s.tap(shelf[4]).wait(4.7).tap(shelf[5]).wait(4.7).down(p1::mixer);
    // The x value alternates between 340 and 300, so each move really travels, 40 points here.
    // Play2 and Play3 do the same with 20 points. If a stage did not finish, Next would not lead
    // on and the scene list at the end would differ.
    s.times(236, [](Script& m, int i) { m.move({i % 2 ? 300.0f : 340.0f, 500}); });
    s.up({300, 500}).tap(kNext).wait(1.2);
    // Play2: 161 moves over the dough.
    s.down(at::play2::pinRest);
    s.times(161, [](Script& m, int i) { m.move({i % 2 ? 310.0f : 330.0f, 548}); });
    s.up(at::screen::centre).wait(0.5).tap(kNext).wait(1.2);
    // Play3: 241 strokes in the spreading area.
    s.down(at::play3::spoonRest);
    s.times(241, [](Script& m, int i) { m.move({i % 2 ? 400.0f : 420.0f, 600}); });
    s.up({420, 600}).wait(0.5).tap(kNext).wait(1.2);
    // Play4: door, tray, door, on; Next once baked.
    const auto& oven = at::play4::door;
    s.tap(oven).wait(1.8).tap(at::play4::trayWaiting).wait(1.1).tap(oven).wait(0.8).tap(at::play4::onButton);
    s.wait(5.4).tap(kNext).wait(1.2);
    s.wait(2.1).tap(at::play5::sauceButtons[0]).wait(1.1).tap(kNext).wait(1.2);  // Play5
    // Both stages want all four toppings before Next, so one loop plays them. The two button rows
    // must have the same type, or the braced list would not compile.
    for (const auto& row : {at::play6::buttons, at::play7::buttons})             // Play6, Play7
        s.wait(2.1).tap(row[0]).tap(row[1]).tap(row[2]).tap(row[3]).tap(kNext).wait(1.2);
    s.wait(2.1).tap(at::play8::buttons[1]).tap(kNext).wait(1.2);  // Play8
    s.wait(2.1).tap(at::play9::buttons[2]).tap(kNext).wait(1.2);  // Play9
    s.wait(0.5).times(15, [](Script& bite, int) { bite.tap(at::play10::pizza); });
    s.wait(2.1).tap(at::play10::home).wait(1.2);
    // With no start stage and no stored choices, the run begins on the menu, and each value
    // checked below was written during this game.
    auto run = playScript(s, {}, "");
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> scenes;
    for (auto& e : run.of("scene")) scenes.push_back(e["name"]);
    EXPECT_EQ(scenes, (std::vector<std::string>{"Home", "Selection1", "Play1", "Play2", "Play3", "Play4", "Play5",
                                                "Play6", "Play7", "Play8", "Play9", "Play10", "Home"}));
    // A later write replaces an earlier one under the same key, so the map ends as the store does.
    // Comparing the whole map also rules out keys beyond these four. The values are the indices
    // tapped above: sauce 0, meat 1, last topping 2.
    std::map<std::string, int> stored;
    for (auto& e : run.of("store")) stored[e["key"]] = e["value"];
    EXPECT_EQ(stored, (std::map<std::string, int>{{"Pizza", 1}, {"Flavour", 0}, {"Meat", 1}, {"Cup", 2}}));
    EXPECT_TRUE(run.of("warning").empty());
    // The menu came back with its music.
    EXPECT_EQ(run.of("music").size(), 2u);
}

// A damaged store (values no screen ever wrote) still gives every stage a whole pizza: each
// choice reads as its nearest option, an unknown shape as round.
TEST(StoredChoices, ValuesOutOfRangeReadAsTheNearestOption) {
    // Each row pairs a store with pictures that must be in the tree. Flavour 9 is held to 3 and
    // shows picture 4, Meat -4 is held to 0 and shows picture 1, and Cup 12 gives object 4. Pizza
    // is not held to a range this way: both 7 and -1 read as round.
    struct Case {
        const char* stage;
        const char* store;
        std::vector<std::string> pictures;
    } cases[] = {
        {"Play9",
         R"({"Pizza": 7, "Flavour": 9, "Meat": -4})",
         {"p5_round_base.png", "p5_r_flv_4.png", "p8_meat_1.png"}},
        {"Play6", R"({"Pizza": 1, "Flavour": -1})", {"p5_square_base.png", "p5_s_flv_1.png"}},
        {"Play10", R"({"Pizza": 1, "Cup": 12})", {"p10_obj_4.png", "p10_square_pizza.png"}},
        {"Play10", R"({"Pizza": -1, "Cup": -5})", {"p10_obj_1.png", "p10_round_pizza.png"}},
    };
    for (const Case& c : cases) {
        auto run = playScript(Script().wait(0.1).dump(), {"--start", c.stage}, c.store);
        ASSERT_EQ(run.status, 0) << run.err;
        // Hidden nodes are listed too, which matters for Play10, where the pizza's own picture is
        // in the tree but not visible.
        auto order = assetsInOrder(run.lastDump());
        for (const std::string& p : c.pictures)
            EXPECT_GE(indexOf(order, p), 0) << c.stage << " " << c.store << ": " << p;
        EXPECT_TRUE(run.of("store").empty()) << "reading a choice writes nothing";
    }
}

}  // namespace

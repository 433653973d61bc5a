// The main menu through the headless player: launch, logo, music toggle, links, exit overlay.
#include <gtest/gtest.h>

#include "scenes/scene_layout.h"
#include "support/headless.h"
#include "support/script.h"

namespace {

namespace home = layout::home;
namespace exitAt = layout::exit;

// The expected links are assembled from build-time macros, and the link test compares them whole
// with the reported URLs, so a wrong package or developer id fails there.
const std::string kOwnLink = std::string("market://details?id=") + PIZZA_OWN_PACKAGE_ID;
const std::string kDeveloperLink =
    std::string("https://") + PIZZA_STORE_WEB_HOST + "/store/apps/developer?id=" + PIZZA_DEVELOPER_ID;

// Reads the node's own flag from the dump, not whether a parent hides it: the exit overlay's Yes
// item still counts as visible while its menu is hidden.
bool visible(const nlohmann::json& dump, const std::string& asset) {
    return findNode(dump, asset)["visible"];
}

TEST(Home, LaunchLogsTheHookAndRunsHomeWithMusic) {
    auto run = playScript("wait 0.1\n");
    ASSERT_EQ(run.status, 0) << run.err;
    // Stops the test before events[0] is read from a run that reported too little.
    ASSERT_GE(run.events.size(), 3u);
    EXPECT_EQ(run.events[0]["ev"], "log");
    EXPECT_EQ(run.events[0]["tag"], "main");
    EXPECT_EQ(run.events[0]["priority"], "debug");
    EXPECT_EQ(run.events[0]["text"], "pizza_app_init");
    auto scenes = run.of("scene");
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes[0]["name"], "Home");
    auto music = run.of("music");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0]["file"], "m_bg.mp3");
    EXPECT_EQ(music[0]["loop"], true);
    // The message indexes the first warning, which is safe because the assertion evaluates it only
    // when the list is not empty.
    EXPECT_TRUE(run.of("warning").empty()) << run.of("warning")[0].dump();
}

TEST(Home, LogoDropsInAndBobsBetween863And873) {
    std::string script = "dump\nwait 0.5\ndump\n";
    // Twelve samples 0.05 s apart follow the one at 0.5 s, covering 0.5 to 1.1 s. With the dump
    // before any wait that makes 14, and the high point at 0.8 s falls on the sixth of the twelve.
    for (int i = 0; i < 12; ++i) script += "wait 0.05\ndump\n";
    auto run = playScript(script);
    auto dumps = run.dumps();
    ASSERT_EQ(dumps.size(), 14u);
    EXPECT_EQ(findNode(dumps[0], "h_logo.png")["y"], home::logoStart.y);
    EXPECT_NEAR(findNode(dumps[1], "h_logo.png")["y"].get<double>(), home::logoRest.y, 0.01);
    double low = 1e9, high = -1e9;
    // Starts at 1 because dump 0 holds the logo at its start position, which would spoil the range
    // of the bob.
    for (size_t i = 1; i < dumps.size(); ++i) {
        double y = findNode(dumps[i], "h_logo.png")["y"];
        EXPECT_NEAR(findNode(dumps[i], "h_logo.png")["x"].get<double>(), 315, 0.01);
        low = std::min(low, y), high = std::max(high, y);
    }
    EXPECT_NEAR(low, 863, 0.01);
    EXPECT_NEAR(high, 873, 0.01);  // reached 0.3 s after arriving (at 0.8 s)
}

TEST(Home, PlayPulsesAndTheEyesGlance) {
    // The dumps fall at 0.4, 0.6, 0.8 and 1.2 s. The button is at scale 1.0 in the first and 1.3
    // in the third; the eyes are at x 300 in the second and 310 in the fourth.
    auto run = playScript("wait 0.4\ndump\nwait 0.2\ndump\nwait 0.2\ndump\nwait 0.4\ndump\n");
    auto d = run.dumps();
    EXPECT_NEAR(findNode(d[0], "h_btn_play.png")["scale_x"].get<double>(), 1.0, 0.01);
    EXPECT_NEAR(findNode(d[2], "h_btn_play.png")["scale_x"].get<double>(), 1.3, 0.01);
    EXPECT_NEAR(findNode(d[1], "h_oj_eyes.png")["x"].get<double>(), 300, 0.01);
    EXPECT_NEAR(findNode(d[3], "h_oj_eyes.png")["x"].get<double>(), 310, 0.01);
}

TEST(Home, MusicToggleSwitchesMusicAndTheVisibleItem) {
    auto run = playScript(Script().wait(0.5).tap(home::music).dump().tap(home::music).dump());
    auto d = run.dumps();
    EXPECT_FALSE(visible(d[0], "h_btn_soundOn.png"));
    EXPECT_TRUE(visible(d[0], "h_btn_soundOff.png"));
    EXPECT_TRUE(visible(d[1], "h_btn_soundOn.png"));
    EXPECT_FALSE(visible(d[1], "h_btn_soundOff.png"));
    EXPECT_EQ(run.of("music_stop").size(), 1u);
    // One start comes from the launch, the other from the second tap; the first tap gives the
    // single stop.
    EXPECT_EQ(run.of("music").size(), 2u);
    EXPECT_TRUE(run.of("effect").empty());  // the toggle plays no click
}

TEST(Home, MusicOffSurvivesATripToTheShapeChoiceAndBack) {
    // Each 1.5 s wait outlasts the one-second fade, during which the scene takes no input, so Back
    // and the last tap reach a settled screen.
    auto run = playScript(
        Script().wait(0.5).tap(home::music).tap(home::play).wait(1.5).back().wait(1.5).dump().tap(home::music));
    auto scenes = run.of("scene");
    ASSERT_EQ(scenes.size(), 3u);
    EXPECT_EQ(scenes[1]["name"], "Selection1");
    EXPECT_EQ(scenes[2]["name"], "Home");
    auto d = run.lastDump();
    EXPECT_TRUE(visible(d, "h_btn_soundOff.png"));
    // The new Home did not start the music; the tap on the toggle did.
    auto music = run.times("music");
    ASSERT_EQ(music.size(), 2u);
    // The second start must come after the last scene event, the return to Home; an earlier one
    // would mean the music came back without the toggle.
    EXPECT_GT(music[1], run.times("scene").back());
}

TEST(Home, RateUsAndMoreGamesOpenTheirLinksEveryTime) {
    // Rate Us is tapped twice to show that the link is not limited to one opening; every tap must
    // give one bridge command, one URL and one click.
    auto run = playScript(Script().wait(0.5).tap(home::rateUs).tap(home::rateUs).tap(home::moreGames));
    std::vector<std::string> bridge, urls;
    for (auto& b : run.of("bridge")) bridge.push_back(b["command"]);
    for (auto& u : run.of("url")) urls.push_back(u["url"]);
    EXPECT_EQ(bridge, (std::vector<std::string>{"rateUs", "rateUs", "moreGames"}));
    EXPECT_EQ(urls, (std::vector<std::string>{kOwnLink, kOwnLink, kDeveloperLink}));
    EXPECT_EQ(run.of("effect").size(), 3u);
    EXPECT_EQ(run.of("scene").size(), 1u);
}

TEST(Home, PlayFadesToTheShapeChoiceInOneSecondAndTakesNoMoreInput) {
    // The second Play tap and the Rate Us tap land inside the fade that the first tap began.
    // Accepted, they would add a transition or a bridge command.
    auto run = playScript(Script().wait(0.5).tap(home::play).tap(home::play).tap(home::rateUs).wait(1.5));
    auto t = run.of("transition");
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0]["to"], "Selection1");
    EXPECT_EQ(t[0]["style"], "fade");
    EXPECT_EQ(t[0]["duration"], 1.0);
    EXPECT_TRUE(run.of("bridge").empty());
    auto scenes = run.times("scene");
    // The new scene is reported when the fade ends, one second after the transition event, give or
    // take two frames at 60 per second.
    EXPECT_NEAR(scenes.back() - t[0]["t"].get<double>(), 1.0, 2.0 / 60);
}

// The exit overlay's four states, with the one-second lock of the Back key.
TEST(ExitOverlay, StateTableWithTheOneSecondLock) {
    // The second Back comes 0.5 s into the lock and the third 0.6 s later, 1.1 s after the first.
    // The third is accepted only if the ignored one did not restart the lock.
    auto run = playScript(Script()
                              .wait(0.5)
                              .back()
                              .dump()  // Closed -> Open, locked: shown, two clicks
                              .wait(0.5)
                              .back()
                              .dump()  // still locked: ignored, still shown, no sound
                              .wait(0.6)
                              .back()
                              .dump()  // Open -> Closed, locked
                              .wait(1.1)
                              .back()
                              .dump()  // Closed -> Open, locked
                              .tap(exitAt::no)
                              .dump()  // No: Closed, still locked
                              .back()
                              .dump()  // ignored
                              .wait(1.1)
                              .back()
                              .dump());  // Closed -> Open
    ASSERT_EQ(run.status, 0) << run.err;
    auto d = run.dumps();
    std::vector<bool> shown;
    for (auto& dump : d) shown.push_back(visible(dump, "e_overlay.png"));
    EXPECT_EQ(shown, (std::vector<bool>{true, true, false, true, false, false, true}));
    for (auto& dump : d) {
        bool v = visible(dump, "e_overlay.png");
        EXPECT_EQ(visible(dump, "e_exitGame.png"), v);
        EXPECT_EQ(findNode(dump, "e_btn_yes.png")["visible"], true);  // items stay, their menu hides
    }
    // Clicks: two for each accepted Back release (four releases), one for No.
    EXPECT_EQ(run.of("effect").size(), 2u * 4 + 1);
    auto overlay = findNode(d[0], "e_overlay.png");
    EXPECT_EQ(overlay["opacity"], 200);
    EXPECT_EQ(overlay["z"], 512);
    EXPECT_EQ(findNode(d[0], "e_exitGame.png")["y"], exitAt::title.y);
}

TEST(ExitOverlay, ATouchOnTheDimmedAreaReachesTheMenuBeneath) {
    // Play is tapped while the overlay is shown, and the transition proves that the overlay does
    // not swallow touches outside its own buttons.
    auto run = playScript(Script().wait(0.5).back().tap(home::play).wait(1.5));
    auto t = run.of("transition");
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0]["to"], "Selection1");
}

TEST(ExitOverlay, YesEndsTheGameWithStatusZero) {
    // The wait and the dump after Yes are there only to show that the script is cut off: a dump
    // event would mean the game ran on.
    auto run = playScript(Script().wait(0.5).back().tap(exitAt::yes).wait(1).dump());
    EXPECT_EQ(run.status, 0);
    // The size is unsigned, so with fewer than three events n - 3 would wrap round and index far
    // outside the list.
    ASSERT_GE(run.events.size(), 3u);
    auto n = run.events.size();
    EXPECT_EQ(run.events[n - 1]["ev"], "exit");
    EXPECT_EQ(run.events[n - 1]["status"], 0);
    EXPECT_EQ(run.events[n - 2]["ev"], "end");
    EXPECT_EQ(run.events[n - 3]["ev"], "effect");
    EXPECT_TRUE(run.of("dump").empty());  // nothing after Yes ran
}

TEST(ExitOverlay, OtherKeysDoNothing) {
    auto run = playScript(Script().wait(0.5).key(4).dump());
    // Checks both signs of an accepted key, since an overlay that opened and closed again would
    // still leave its clicks.
    EXPECT_FALSE(visible(run.lastDump(), "e_overlay.png"));
    EXPECT_TRUE(run.of("effect").empty());
}

}  // namespace

// The start of the game, in process: the start-up hook and the delegate it installs, what the
// launch sets up, scenes built when the engine's layer set-up fails, and the order of the screens.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "app/app_delegate.h"
#include "app/demo.h"
#include "app/game_state.h"
#include "app/scene_flow.h"
#include "common/bridge.h"
#include "engine/runtime/application.h"
#include "engine/scene/director.h"
#include "scenes/home.h"
#include "stages/play2.h"
#include "support/engine_fixture.h"
#include "support/headless.h"

using namespace eng;

namespace {

// Fixture for tests that launch the game inside the test process. The delegate and the director
// are reached through global functions and so outlive a single test; the fixture clears both, so
// that no test starts with the scenes or settings of the one before.
class Launch : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        setAssetRoot(PIZZA_ASSETS);
    }
    // Takes down the director first, while the delegate that configured it still exists, then the
    // delegate, and the engine fixture last, the reverse of the set-up.
    void TearDown() override {
        director().reset();
        appDelegateOwner().reset();
        EngineTest::TearDown();
    }
};

// The hook only installs the delegate; the test then makes the platform's calls by hand, in their
// order: launched, to the background, back to the foreground.
TEST_F(Launch, ConfiguresTheEngineAndRunsHome) {
    pizza_app_init();
    ASSERT_TRUE(appDelegateOwner()->applicationDidFinishLaunching());
    EXPECT_FALSE(director().isDisplayStats());
    EXPECT_EQ(director().designSize(), Size(640, 1096));
    // Compared as a double to within a few rounding steps, so an interval that had passed through
    // a float would fail.
    EXPECT_DOUBLE_EQ(director().animationInterval(), 1.0 / 60);
    ASSERT_NE(director().runningScene(), nullptr);
    EXPECT_EQ(director().runningScene()->className(), "Home");
    appDelegateOwner()->applicationDidEnterBackground();
    EXPECT_FALSE(director().isAnimating());
    appDelegateOwner()->applicationWillEnterForeground();
    EXPECT_TRUE(director().isAnimating());
}

// The launch call is left out on purpose: the config must be complete as soon as the hook returns.
TEST_F(Launch, TheGameGivesTheEngineItsSizesAndTitle) {
    pizza_app_init();
    const AppConfig& config = Application::instance()->config();
    EXPECT_EQ(config.designSize, Size(640, 1096));
    // The design's shape at a smaller scale: 1096 * 360 / 640 is 616.5, cut to 616.
    EXPECT_EQ(config.windowSize, Size(360, 616));
    EXPECT_EQ(config.title, "Pizza Maker");
    // The names the game is known by outside the process.
    EXPECT_EQ(config.programName, "pizza");
    EXPECT_EQ(config.storeFolder, "pizza");
    EXPECT_EQ(config.envPrefix, "PIZZA");
    EXPECT_EQ(config.pageHooks.firstFrame, "pizzaFirstFrame");
    EXPECT_EQ(config.pageHooks.goodbye, "pizzaGoodbye");
    EXPECT_EQ(config.pageHooks.storeSaved, "pizzaStoreSaved");
    EXPECT_EQ(config.pageHooks.assetsReady, "pizzaAssetsReady");
    EXPECT_EQ(config.pageHooks.inputReady, "pizzaInputReady");
    EXPECT_EQ(config.pageHooks.running, "pizzaRunning");
}

// A page has no store app: the store's own link becomes its web page, other links stay.
TEST_F(Launch, AStoreAppLinkReadsAsTheStoresWebPage) {
    pizza_app_init();
    // Only the first row is rewritten. The search row shares the market scheme but is no details
    // link, and the last has the details text in the middle of a web address, so finding it
    // somewhere in a link is not enough.
    struct Case {
        std::string link, page;
    } cases[] = {
        {storeDetailsLink("com.example.pizzamaker"), webDetailsLink("com.example.pizzamaker")},
        {webDeveloperLink("Example+Kids+Studio"), webDeveloperLink("Example+Kids+Studio")},
        {"market://search?q=pizza", "market://search?q=pizza"},
        {"https://example.com/market://details?id=x", "https://example.com/market://details?id=x"},
    };
    for (const Case& c : cases) EXPECT_EQ(appDelegateOwner()->webPage(c.link), c.page) << c.link;
}

TEST_F(Launch, StartUpHookReplacesTheDelegateAndPutsMusicBackOn) {
    pizza_app_init();
    AppDelegate* first = appDelegateOwner().get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Application::instance(), first);
    setMusicState(0);
    EXPECT_EQ(getMusicState(), 0);
    pizza_app_init();
    // The old delegate may be gone by now, so first is compared as an address and not
    // dereferenced.
    EXPECT_NE(appDelegateOwner().get(), first);
    EXPECT_EQ(Application::instance(), appDelegateOwner().get());
    EXPECT_EQ(getMusicState(), 1);
    auto logs = trace("log");
    // One log entry for each of the two hook calls; the assertion also guards the index below.
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[1]["text"], "pizza_app_init");
}

TEST_F(Launch, CreateGivesNullWhenTheEnginesLayerSetUpFails) {
    // The argument is how many of the next layer set-ups fail. Home uses up this one, so the
    // second create succeeds.
    Layer::failInitForTesting(1);
    EXPECT_EQ(Home::create(), nullptr);
    auto home = Home::create();
    ASSERT_NE(home, nullptr);
    EXPECT_FALSE(home->exit.exitShown);
    EXPECT_FALSE(home->exit.backKeyBusy);
    EXPECT_EQ(home->playPosition, Vec2(491, 272));
    Layer::failInitForTesting(1);
    // Unlike create, createScene still returns a scene when its layer fails, only without
    // children, so its caller has something to run.
    auto scene = Play2::createScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->children().empty());
    auto play2 = Play2::create();
    ASSERT_NE(play2, nullptr);
    EXPECT_FLOAT_EQ(play2->doughScale, 0.2f);
    EXPECT_FALSE(play2->pinHeld() || play2->isRolling() || play2->rollDone());
    // Each failure is on record, once a screen however often it fails.
    Layer::failInitForTesting(2);
    EXPECT_EQ(Home::create(), nullptr);
    EXPECT_EQ(Home::create(), nullptr);
    auto warnings = trace("warning");
    // Four failures by now, three of Home and one of Play2, but one warning for each screen, in
    // the order they first failed.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0]["text"], "the set-up of Home failed; its scene stays empty");
    EXPECT_EQ(warnings[1]["text"], "the set-up of Play2 failed; its scene stays empty");
}

// Every way out of every screen, as the player meets them: a wrong row in the flow table sends
// the game to the wrong screen.
TEST_F(Launch, TheFlowLeadsFromScreenToScreenInTheOrderOfTheGame) {
    // Registration comes before the first scene is asked for, here and in the next test.
    registerGameScenes();
    EXPECT_EQ(firstScene()->className(), "Home");
    struct Case {
        SceneId from;
        Exit how;
        const char* to;
    } cases[] = {
        {SceneId::SplashScene, Exit::Next, "Home"},
        {SceneId::Home, Exit::Next, "Selection1"},
        {SceneId::Selection1, Exit::Round, "ProgressClassScene"},
        {SceneId::Selection1, Exit::Square, "Play1"},
        {SceneId::Selection1, Exit::Back, "Home"},
        {SceneId::ProgressClassScene, Exit::Next, "Play1"},
        {SceneId::Play1, Exit::Next, "Play2"},
        {SceneId::Play2, Exit::Next, "Play3"},
        {SceneId::Play3, Exit::Next, "Play4"},
        {SceneId::Play4, Exit::Next, "Play5"},
        {SceneId::Play5, Exit::Next, "Play6"},
        {SceneId::Play6, Exit::Next, "Play7"},
        {SceneId::Play7, Exit::Next, "Play8"},
        {SceneId::Play8, Exit::Next, "Play9"},
        {SceneId::Play9, Exit::Next, "Play10"},
        {SceneId::Play10, Exit::Home, "Home"},
        {SceneId::Play10, Exit::Replay, "Play10"},
    };
    // The scene is built straight from the table, with no transition and no running director.
    for (const Case& c : cases) EXPECT_EQ(sceneAfter(c.from, c.how)->className(), c.to) << sceneName(c.from);
}

TEST_F(Launch, EveryScreenCanBeStartedByItsClassName) {
    registerGameScenes();
    // Relies on the ids running without gaps from 0 to Play10; a screen added after Play10 would
    // not be visited until this bound moves.
    for (int i = 0; i <= static_cast<int>(SceneId::Play10); ++i) {
        const char* name = sceneName(SceneId(i));
        auto make = findScene(name);
        ASSERT_TRUE(make) << name;
        EXPECT_EQ(make()->className(), name);
    }
}

TEST(Library, ExportsItsFunctionsUnderPlainCNames) {
    // RTLD_NOLOAD yields a handle only if the library is already in the process; otherwise the
    // next line loads it. Either way the handle counts as one reference, which dlclose gives back.
    void* lib = dlopen(PIZZA_GAME_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    if (!lib) lib = dlopen(PIZZA_GAME_LIBRARY, RTLD_NOW);
    ASSERT_NE(lib, nullptr) << dlerror();
    // dlsym looks for the exact text, so a function that lost its C linkage would be missing under
    // its plain name.
    for (const char* name : {"privateMessage", "logScreen", "LogEvent", "getMusicState", "setMusicState",
                             "pizza_app_init", "pizza_demo_script"})
        EXPECT_NE(dlsym(lib, name), nullptr) << name;
    dlclose(lib);
}

// The demo the shell plays where there is no display taps the buttons where the layout puts
// them: Play, the square shape, the oil, which then pours.
TEST(Demo, TapsThroughTheMenuToTheFirstPour) {
    auto run = playScript(pizza_demo_script());
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> scenes;
    for (auto& e : run.of("scene")) scenes.push_back(e["name"]);
    // The whole list must match: going from Selection1 straight to Play1, without
    // ProgressClassScene, shows that the square shape was tapped and not the round one.
    EXPECT_EQ(scenes, (std::vector<std::string>{"Home", "Selection1", "Play1"}));
    auto stores = run.of("store");
    ASSERT_FALSE(stores.empty());
    EXPECT_EQ(stores[0]["key"], "Pizza");
    EXPECT_EQ(stores[0]["value"], 1);
    // Exactly one: none means the tap missed the oil, two that the pour started again.
    EXPECT_EQ(run.times("effect", "file", "m_pouring.mp3").size(), 1u);
    for (const char* shot : {"demo_home.png", "demo_selection.png", "demo_dough.png", "demo_dough_pouring.png"})
        EXPECT_TRUE(std::filesystem::exists(run.dir + "/shots/" + shot)) << shot;
}

}  // namespace

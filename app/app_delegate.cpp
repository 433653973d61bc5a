#include "app/app_delegate.h"

#include "app/game_state.h"
#include "app/scene_flow.h"
#include "asset_names.h"
#include "common/bridge.h"
#include "common/layout.h"
#include "common/music_flag.h"
#include "engine/diag/log.h"
#include "engine/scene/director.h"

namespace {
// Laid out for a phone held upright; the desktop window opens at a little over half that size.
// The names are the game's outside the process: its messages, its store folder, its environment
// variables and its page's hooks (shell/web/page.js).
const eng::AppConfig kConfig{
    .designSize = layout::screen::size,
    .title = "Pizza Maker",
    .windowSize = {360, 616},
    .icon = asset::icon_192_png,
    .programName = "pizza",
    .storeFolder = "pizza",
    .envPrefix = "PIZZA",
    .pageHooks = {.firstFrame = "pizzaFirstFrame",
                  .goodbye = "pizzaGoodbye",
                  .storeSaved = "pizzaStoreSaved",
                  .assetsReady = "pizzaAssetsReady",
                  .inputReady = "pizzaInputReady",
                  .running = "pizzaRunning"},
};
}  // namespace

AppDelegate::AppDelegate() : eng::Application(kConfig) {
    musicState = 1;
}
AppDelegate::~AppDelegate() = default;

bool AppDelegate::applicationDidFinishLaunching() {
    auto& director = eng::Director::instance();
    director.setDisplayStats(false);
    director.setDesignResolutionSize(kConfig.designSize.width, kConfig.designSize.height, 0);  // 0: exact fit
    director.setAnimationInterval(1.0 / 60);
    director.runWithScene(firstScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    eng::Director::instance().stopAnimation();
}

void AppDelegate::applicationWillEnterForeground() {
    eng::Director::instance().startAnimation();
}

std::string AppDelegate::webPage(const std::string& link) const {
    const std::string details = "market://details?id=";
    if (link.rfind(details, 0) == 0) return webDetailsLink(link.substr(details.size()));
    return link;
}

extern "C" __attribute__((visibility("default"))) void pizza_app_init() {
    eng::platformLog(eng::LogPriority::Debug, "main", "pizza_app_init");
    registerGameScenes();
    // The new delegate is in place before the old one (if any) is destroyed.
    appDelegateOwner().reset(new AppDelegate());
}

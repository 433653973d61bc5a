/*
 * Shows one picture and times its own exit with an action on that picture. init publishes the
 * sprite in spritebg and the destructor takes it back.
 */
#include "scenes/splash_scene.h"

#include "asset_names.h"
#include "common/bridge.h"
#include "common/flow.h"
#include "common/scene_skeleton.h"
#include "engine/scene/director.h"
#include "scenes/scene_layout.h"

using namespace eng;

Sprite* spritebg = nullptr;

std::unique_ptr<Scene> SplashScene::createScene() {
    return sceneWithLayer<SplashScene>();
}

SplashScene::~SplashScene() {
    // The parent test matters when a newer splash scene has already set spritebg: the older
    // scene's destructor then leaves it alone.
    if (spritebg && spritebg->parent() == this) spritebg = nullptr;
}

bool SplashScene::init() {
    if (!Layer::init()) return false;
    sendBridgeCommand("cacheslot2");
    spritebg = addChild(Sprite::create(asset::Splash_png), 1);
    spritebg->setPosition(layout::screen::centre);
    // A move that stays put: the picture's 1.5 s on screen.
    spritebg->runAction(sequence(moveTo(1.5, layout::screen::centre), callFunc([] {
                                     Director::instance().replaceScene(sceneAfter(SceneId::SplashScene), 0.8);
                                 })));
    return true;
}

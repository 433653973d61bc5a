#include "scenes/splash_scene.h"

#include "app/scene_flow.h"
#include "app/scene_skeleton.h"
#include "common/bridge.h"
#include "engine/director.h"

using namespace eng;

eng::Sprite* spritebg = nullptr;

std::unique_ptr<Scene> SplashScene::createScene() {
    return sceneWithLayer<SplashScene>();
}

SplashScene::~SplashScene() {
    if (spritebg && spritebg->parent() == this) spritebg = nullptr;
}

bool SplashScene::init() {
    if (!Layer::init()) return false;
    sendBridgeCommand("cacheslot2");
    spritebg = addChild(Sprite::create("Splash.png"), 1);
    spritebg->setPosition(320, 548);
    spritebg->runAction(sequence(moveTo(1.5, {320, 548}),
                                 callFunc([] { Director::instance().replaceScene(sceneAfter(SceneId::SplashScene), 0.8); })));
    return true;
}

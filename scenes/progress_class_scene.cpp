#include "scenes/progress_class_scene.h"

#include <cstdlib>

#include "app/scene_flow.h"
#include "app/scene_skeleton.h"
#include "common/bridge.h"
#include "engine/director.h"

using namespace eng;

std::unique_ptr<Scene> ProgressClassScene::createScene() {
    return sceneWithLayer<ProgressClassScene>();
}

bool ProgressClassScene::init() {
    if (!Layer::init()) return false;
    sendBridgeCommand("cacheslot3");
    back = addChild(Sprite::create("pc_back.png"), 1);
    back->setPosition(320, 548);
    loadingBar = addChild(Sprite::create("pc_load_bar.png"), 1);
    loadingBar->setPosition(-280, 548);
    wait = std::rand() % 3 + 2;
    loadingBar->runAction(sequence(
        moveTo(5.0, {270, 548}), delay(wait), callFunc([] { sendBridgeCommand("showslot2"); }), moveTo(0.3, {320, 548}),
        delay(0.5), callFunc([] { Director::instance().replaceScene(sceneAfter(SceneId::ProgressClassScene), 0.8); })));
    return true;
}

/*
 * Runs the whole scene as one action sequence on the loading bar: slide, random wait, bridge
 * command, snap to the centre, short pause, scene change. No input or update code drives it.
 */
#include "scenes/progress_class_scene.h"

#include <cstdlib>

#include "asset_names.h"
#include "common/bridge.h"
#include "common/flow.h"
#include "common/scene_skeleton.h"
#include "engine/scene/director.h"
#include "scenes/scene_layout.h"

using namespace eng;

std::unique_ptr<Scene> ProgressClassScene::createScene() {
    return sceneWithLayer<ProgressClassScene>();
}

bool ProgressClassScene::init() {
    if (!Layer::init()) return false;
    sendBridgeCommand("cacheslot3");
    back = addChild(Sprite::create(asset::pc_back_png), 1);
    back->setPosition(layout::screen::centre);
    loadingBar = addChild(Sprite::create(asset::pc_load_bar_png), 1);
    loadingBar->setPosition(layout::progress::barStart);
    // The remainder is 0 to 2, so rand() = 7 gives 7 % 3 + 2 = 3 s, and 8.8 s from start to
    // replaceScene.
    wait = std::rand() % 3 + 2;
    loadingBar->runAction(
        sequence(moveTo(5.0, layout::progress::barWaiting), delay(wait),
                 callFunc([] { sendBridgeCommand("showslot2"); }), moveTo(0.3, layout::screen::centre), delay(0.5),
                 callFunc([] { Director::instance().replaceScene(sceneAfter(SceneId::ProgressClassScene), 0.8); })));
    return true;
}

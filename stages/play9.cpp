#include "stages/play9.h"

#include "app/scene_flow.h"
#include "app/scene_skeleton.h"
#include "common/animations.h"
#include "common/bridge.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "stages/pizza_assembly.h"
#include "stages/star_burst.h"

using namespace eng;

namespace {
// Button, the final topping it lays on the pizza; the value stored under "Cup" is the index.
const char* const kButtons[4] = {"p9_btn_1.png", "p9_btn_2.png", "p9_btn_3.png", "p9_btn_4.png"};
const char* const kToppings[4] = {"p9_top_1.png", "p9_top_2.png", "p9_top_3.png", "p9_top_4.png"};
}  // namespace

std::unique_ptr<Scene> Play9::createScene() {
    return sceneWithLayer<Play9>();
}
std::unique_ptr<Play9> Play9::create() {
    return createLayer<Play9>();
}

bool Play9::init() {
    if (!Layer::init()) return false;
    setUpInput([this](Vec2 at) { return touchBegan(at); });
    int shape = pizza::storedShape();
    background = addPicture("p1_bg.jpg", {320, 548});
    board = addPicture("p9_board.png", {320, 548});
    baseLayer = pizza::addLayer(this, pizza::basePicture(shape));
    for (int i = 0; i < 4; ++i) choiceButtons[i] = addGrowingButton(kButtons[i], {kChoiceButtonX[i], 938});
    sauceLayer = pizza::addLayer(this, pizza::saucePicture(shape, pizza::storedFlavour()));
    caption = addPicture("p9_text.png", {342, 93});
    meatLayer = pizza::addLayer(this, pizza::meatPicture(pizza::storedMeat()));
    pizza::addToppingsFromMemory(this, true);
    finalLayer = pizza::addLayer(this, "p9_top_4.png");
    finalLayer->setVisible(false);
    nextButton = addPicture("c_btn_next.png", {560, 98}, 3);
    nextButton->setVisible(false);
    Animations::scaleUpDown(nextButton);
    starBurst = addStarBurst(this);
    return true;
}

bool Play9::touchBegan(Vec2 at) {
    for (int k = 0; k < 4; ++k) {
        if (choiceButtons[k]->boundingBox().containsPoint(at)) {
            showChoice(finalLayer, kToppings[k], nextButton, "Cup", k, starBurst);
            return false;
        }
    }
    if (nextButton->isVisible() && nextButton->boundingBox().containsPoint(at)) {
        Audio::instance().playEffect("m_click.mp3");
        sendBridgeCommand("hideSlotB");
        sendBridgeCommand("showSlot2");
        Director::instance().replaceScene(sceneAfter(SceneId::Play9), 1.0);
    }
    return false;
}

#include "stages/play8.h"

#include "app/scene_flow.h"
#include "app/scene_skeleton.h"
#include "common/animations.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "stages/pizza_assembly.h"
#include "stages/star_burst.h"

using namespace eng;

namespace {
const char* const kButtons[4] = {"p8_btn_1.png", "p8_btn_2.png", "p8_btn_3.png", "p8_btn_4.png"};
}

std::unique_ptr<Scene> Play8::createScene() {
    return sceneWithLayer<Play8>();
}
std::unique_ptr<Play8> Play8::create() {
    return createLayer<Play8>();
}

bool Play8::init() {
    if (!Layer::init()) return false;
    setUpInput([this](Vec2 at) { return touchBegan(at); });
    int shape = pizza::storedShape();
    background = addPicture("p1_bg.jpg", {320, 548});
    board = addPicture("p8_board.png", {320, 548});
    baseLayer = pizza::addLayer(this, pizza::basePicture(shape));
    for (int i = 0; i < 4; ++i) meatButtons[i] = addGrowingButton(kButtons[i], {kChoiceButtonX[i], 928});
    sauceLayer = pizza::addLayer(this, pizza::saucePicture(shape, pizza::storedFlavour()));
    nextButton = addPicture("c_btn_next.png", {560, 98}, 3);
    nextButton->setVisible(false);
    Animations::scaleUpDown(nextButton);
    caption = addPicture("p8_text.png", {342, 93});
    pizza::addToppingsFromMemory(this, true);
    // Here the meat lies above every topping; the final topping stage puts it under them.
    meatLayer = pizza::addLayer(this, pizza::meatPicture(0));
    meatLayer->setVisible(false);
    starBurst = addStarBurst(this);
    return true;
}

bool Play8::touchBegan(Vec2 at) {
    for (int k = 0; k < 4; ++k) {
        if (meatButtons[k]->boundingBox().containsPoint(at)) {
            showChoice(meatLayer, pizza::meatPicture(k), nextButton, "Meat", k, starBurst);
            return false;
        }
    }
    if (nextButton->isVisible() && nextButton->boundingBox().containsPoint(at)) {
        Audio::instance().playEffect("m_click.mp3");
        Director::instance().replaceScene(sceneAfter(SceneId::Play8), 1.0);
    }
    return false;
}

#include "stages/play7.h"

#include "app/scene_flow.h"
#include "app/scene_skeleton.h"
#include "common/animations.h"
#include "engine/director.h"
#include "stages/pizza_assembly.h"
#include "stages/star_burst.h"

using namespace eng;

namespace {
const char* const kButtons[4] = {"p7_btn_1.png", "p7_btn_2.png", "p7_btn_3.png", "p7_btn_4.png"};
}

std::unique_ptr<Scene> Play7::createScene() {
    return sceneWithLayer<Play7>();
}
std::unique_ptr<Play7> Play7::create() {
    return createLayer<Play7>();
}

bool Play7::init() {
    if (!Layer::init()) return false;
    setUpInput([this](Vec2 at) { return touchBegan(at); });
    int shape = pizza::storedShape();
    background = addPicture("p1_bg.jpg", {320, 548});
    board = addPicture("p7_board.png", {320, 548});
    baseLayer = pizza::addLayer(this, pizza::basePicture(shape));
    for (int i = 0; i < 4; ++i) toppingButtons[i] = addGreyButton(kButtons[i], {kChoiceButtonX[i], 928});
    sauceLayer = pizza::addLayer(this, pizza::saucePicture(shape, pizza::storedFlavour()));
    nextButton = addPicture("c_btn_next.png", {560, 98}, 3);
    nextButton->setVisible(false);
    Animations::scaleUpDown(nextButton);
    caption = addPicture("p7_text.png", {342, 93});
    pizza::addToppingsFromMemory(this, false);
    // This stage lays the leaves 5 points up and the mushrooms 5 points down.
    leavesLayer = addPicture("p7_leaves.png", {320, 553});
    mushroomsLayer = addPicture("p7_Mashroom.png", {320, 543});
    olivesLayer = addPicture("p7_olive.png", {320, 548});
    ringsLayer = addPicture("p7_ring.png", {320, 548});
    for (Sprite* s : {leavesLayer, mushroomsLayer, olivesLayer, ringsLayer}) s->setVisible(false);
    starBurst = addStarBurst(this);

    // Button order differs from the stacking: mushrooms, rings, olives, leaves.
    Sprite* shown[4] = {mushroomsLayer, ringsLayer, olivesLayer, leavesLayer};
    bool* flags[4] = {&mushroomsAdded, &ringsAdded, &olivesAdded, &leavesAdded};
    for (int i = 0; i < 4; ++i) {
        buttons_[i] = toppingButtons[i];
        layers_[i] = shown[i];
        added_[i] = flags[i];
    }
    count_ = &toppingCount;
    next_ = nextButton;
    burst_ = starBurst;
    return true;
}

void Play7::leave() {
    Director::instance().replaceScene(sceneAfter(SceneId::Play7), 1.0);
}

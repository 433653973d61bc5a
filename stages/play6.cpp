#include "stages/play6.h"

#include "common/bridge.h"
#include "common/choices.h"
#include "common/flow.h"
#include "common/scene_skeleton.h"
#include "stages/pizza_assembly.h"
#include "stages/stage_layout.h"
#include "stages/star_burst.h"

using namespace eng;

std::unique_ptr<Scene> Play6::createScene() {
    return sceneWithLayer<Play6>();
}
std::unique_ptr<Play6> Play6::create() {
    return createLayer<Play6>();
}

bool Play6::init() {
    if (!Layer::init()) return false;
    sendBridgeCommand("cacheSlot2");
    setUpInput([this](Vec2 at) { return touchBegan(at); });
    choices::Shape shape = choices::shape();
    std::tie(background, board, baseLayer) = pizza::addBoard(this, "p6_board.png", shape);
    // Next comes between the first button and the others here, and keeps still.
    vegetableButtons[0] = addGreyButton("p6_btn_1.png", layout::play6::buttons[0]);
    nextButton = addNextButton(false);
    vegetableButtons[1] = addGreyButton("p6_btn_2.png", layout::play6::buttons[1]);
    vegetableButtons[2] = addGreyButton("p6_btn_3.png", layout::play6::buttons[2]);
    vegetableButtons[3] = addGreyButton("p6_btn_4.png", layout::play6::buttons[3]);
    sauceLayer = pizza::addLayer(this, pizza::saucePicture(shape, choices::flavour()));
    caption = addPicture("p6_text.png", layout::stage::caption);
    Sprite** layers[4] = {&onionLayer, &tomatoLayer, &cucumberLayer, &capsicumLayer};
    for (int i = 0; i < 4; ++i) {
        *layers[i] = pizza::addLayer(this, pizza::kVegetablePictures[i]);
        (*layers[i])->setVisible(false);
    }
    starBurst = addStarBurst(this);
    row_ = {{vegetableButtons[0], vegetableButtons[1], vegetableButtons[2], vegetableButtons[3]},
            {onionLayer, tomatoLayer, cucumberLayer, capsicumLayer},
            {&onionAdded, &tomatoAdded, &cucumberAdded, &capsicumAdded},
            &vegCount,
            nextButton,
            starBurst};
    return true;
}

void Play6::leave() {
    moveOn(SceneId::Play6);
}

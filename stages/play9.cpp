#include "stages/play9.h"

#include "common/bridge.h"
#include "common/choices.h"
#include "common/flow.h"
#include "common/scene_skeleton.h"
#include "stages/pizza_assembly.h"
#include "stages/stage_layout.h"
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
    choices::Shape shape = choices::shape();
    std::tie(background, board, baseLayer) = pizza::addBoard(this, "p9_board.png", shape);
    for (int i = 0; i < 4; ++i) choiceButtons[i] = addGrowingButton(kButtons[i], layout::play9::buttons[i]);
    sauceLayer = pizza::addLayer(this, pizza::saucePicture(shape, choices::flavour()));
    caption = addPicture("p9_text.png", layout::stage::caption);
    meatLayer = pizza::addLayer(this, pizza::meatPicture(choices::meat()));
    pizza::addToppingsFromMemory(this, true);
    finalLayer = pizza::addLayer(this, "p9_top_4.png");
    finalLayer->setVisible(false);
    nextButton = addNextButton();
    starBurst = addStarBurst(this);
    return true;
}

bool Play9::touchBegan(Vec2 at) {
    return rowThenNext(
        at, choiceButtons, true, nextButton,
        [this](int k) { showChoice(finalLayer, kToppings[k], nextButton, &choices::setCup, k, starBurst); },
        [] {
            sendBridgeCommand("hideSlotB");
            sendBridgeCommand("showSlot2");
            moveOn(SceneId::Play9);
        });
}

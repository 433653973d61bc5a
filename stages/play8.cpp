#include "stages/play8.h"

#include "common/choices.h"
#include "common/flow.h"
#include "common/scene_skeleton.h"
#include "stages/pizza_assembly.h"
#include "stages/stage_layout.h"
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
    choices::Shape shape = choices::shape();
    std::tie(background, board, baseLayer) = pizza::addBoard(this, "p8_board.png", shape);
    for (int i = 0; i < 4; ++i) meatButtons[i] = addGrowingButton(kButtons[i], layout::play8::buttons[i]);
    sauceLayer = pizza::addLayer(this, pizza::saucePicture(shape, choices::flavour()));
    nextButton = addNextButton();
    caption = addPicture("p8_text.png", layout::stage::caption);
    pizza::addToppingsFromMemory(this, true);
    // Here the meat lies above every topping; the final topping stage puts it under them.
    meatLayer = pizza::addLayer(this, pizza::meatPicture(0));
    meatLayer->setVisible(false);
    starBurst = addStarBurst(this);
    return true;
}

bool Play8::touchBegan(Vec2 at) {
    return rowThenNext(
        at, meatButtons, true, nextButton,
        [this](int k) { showChoice(meatLayer, pizza::meatPicture(k), nextButton, &choices::setMeat, k, starBurst); },
        [] { moveOn(SceneId::Play8); });
}

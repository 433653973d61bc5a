#include "stages/play7.h"

#include "common/choices.h"
#include "common/flow.h"
#include "common/scene_skeleton.h"
#include "stages/pizza_assembly.h"
#include "stages/stage_layout.h"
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
    choices::Shape shape = choices::shape();
    std::tie(background, board, baseLayer) = pizza::addBoard(this, "p7_board.png", shape);
    for (int i = 0; i < 4; ++i) toppingButtons[i] = addGreyButton(kButtons[i], layout::play7::buttons[i]);
    sauceLayer = pizza::addLayer(this, pizza::saucePicture(shape, choices::flavour()));
    nextButton = addNextButton();
    caption = addPicture("p7_text.png", layout::stage::caption);
    pizza::addToppingsFromMemory(this, false);
    leavesLayer = addPicture("p7_leaves.png", layout::play7::leaves);
    mushroomsLayer = addPicture("p7_Mashroom.png", layout::play7::mushrooms);
    olivesLayer = addPicture("p7_olive.png", layout::screen::centre);
    ringsLayer = addPicture("p7_ring.png", layout::screen::centre);
    for (Sprite* s : {leavesLayer, mushroomsLayer, olivesLayer, ringsLayer}) s->setVisible(false);
    starBurst = addStarBurst(this);
    // Button order differs from the stacking: mushrooms, rings, olives, leaves.
    row_ = {{toppingButtons[0], toppingButtons[1], toppingButtons[2], toppingButtons[3]},
            {mushroomsLayer, ringsLayer, olivesLayer, leavesLayer},
            {&mushroomsAdded, &ringsAdded, &olivesAdded, &leavesAdded},
            &toppingCount,
            nextButton,
            starBurst};
    return true;
}

void Play7::leave() {
    moveOn(SceneId::Play7);
}

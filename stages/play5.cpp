#include "stages/play5.h"

#include "common/animations.h"
#include "common/bridge.h"
#include "common/choices.h"
#include "common/flow.h"
#include "common/scene_skeleton.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "stages/pizza_assembly.h"
#include "stages/stage_layout.h"
#include "stages/star_burst.h"

using namespace eng;

namespace {
const char* const kButtons[4] = {"p5_btn_1.png", "p5_btn_2.png", "p5_btn_3.png", "p5_btn_4.png"};
}  // namespace

std::unique_ptr<Scene> Play5::createScene() {
    return sceneWithLayer<Play5>();
}
std::unique_ptr<Play5> Play5::create() {
    return createLayer<Play5>();
}

bool Play5::init() {
    if (!Layer::init()) return false;
    setUpInput([this](Vec2 at) { return touchBegan(at); });
    pizzaShape = choices::shape();
    std::tie(background, board, baseLayer) = pizza::addBoard(this, "p5_board.png", pizzaShape);
    for (int i = 0; i < 4; ++i) sauceButtons[i] = addGrowingButton(kButtons[i], layout::play5::sauceButtons[i]);
    nextButton = addNextButton();
    sauceLayer = pizza::addLayer(this, pizza::saucePicture(pizzaShape, 0));
    sauceLayer->setScale(0);
    caption = addPicture("p5_text.png", layout::stage::caption);
    starBurst = addStarBurst(this);
    return true;
}

bool Play5::touchBegan(Vec2 at) {
    if (!firstTouchSeen) {
        firstTouchSeen = true;
        sendBridgeCommand("showSlotB");
    }
    return rowThenNext(
        at, sauceButtons, !sauceGrowing, nextButton, [this](int k) { chooseSauce(k + 1); },
        [] { moveOn(SceneId::Play5); });
}

void Play5::chooseSauce(int k) {
    Audio::instance().playEffect("m_click.mp3");
    sauceGrowing = true;
    choices::setFlavour(k - 1);
    Animations::changetexture(sauceLayer, pizza::saucePicture(pizzaShape, k - 1));
    sauceLayer->setScale(0);
    sauceLayer->runAction(sequence(scaleTo(1.0, 1.0f), callFunc([this] {
                                       sauceGrowing = false;
                                       nextButton->setVisible(true);
                                   })));
    fireStarBurst(this, starBurst);
    // The second sauce button sounds two clicks at once.
    if (k == 2) Audio::instance().playEffect("m_click.mp3");
}

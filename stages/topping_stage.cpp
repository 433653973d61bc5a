/*
 * Builds a topping stage from its config table and runs it through taps. init lays the pieces down
 * in child order and ties each button to a hidden layer. After that touchBegan passes a tap to
 * putOn or, through Next, to moveOn. ToppingRow is the shared state: putOn changes it, and
 * nextMove reads it to choose the hint.
 */
#include "stages/topping_stage.h"

#include "asset_names.h"
#include "common/bridge.h"
#include "common/choices.h"
#include "engine/audio/audio.h"
#include "stages/pizza_assembly.h"
#include "stages/stage_layout.h"
#include "stages/star_burst.h"

using namespace eng;

bool ToppingRow::putOn(int k) {
    // A repeated tap leaves the count alone, so count_ is the number of different toppings and
    // true comes back once, at the fourth.
    if (added_[k]) return false;
    added_[k] = true;
    return ++count_ == 4;
}

bool ToppingStage::init() {
    if (!Layer::init()) return false;
    const ToppingStageConfig& c = config_;
    if (c.bridgeAtStart) sendBridgeCommand(c.bridgeAtStart);
    setUpInput([this](Vec2 at) { return touchBegan(at); });
    choices::Shape shape = choices::shape();
    std::tie(background, board, baseLayer) = pizza::addBoard(this, c.board, shape);
    for (int piece = 0; piece <= 4; ++piece) {
        if (piece < 4)
            row_.buttons[piece] = addGreyButton(c.buttons[piece], c.buttonPlaces[piece]);
        else
            sauceLayer = pizza::addLayer(this, pizza::saucePicture(shape, choices::flavour()));
        // With nextAfter 4 Next goes in before the sauce layer, with 5 after it; outside 1 to 5
        // nextButton would stay null.
        if (piece + 1 == c.nextAfter) nextButton = addNextButton(c.nextPulses);
    }
    caption = addPicture(c.caption, layout::stage::caption);
    if (c.vegetablesFromMemory) pizza::addToppingsFromMemory(this, false);
    for (int i = 0; i < 4; ++i) {
        layers_[i] = addPicture(c.layers[i].picture, c.layers[i].place);
        layers_[i]->setVisible(false);
    }
    for (int k = 0; k < 4; ++k) row_.layers[k] = layers_[c.buttonLayer[k]];
    starBurst = addStarBurst(this);
    return true;
}

Sprite* ToppingStage::addGreyButton(const std::string& file, Vec2 at) {
    Sprite* b = addGrowingButton(file, at);
    b->runAction(tintTo(0, {128, 128, 128}));
    return b;
}

std::optional<HintMove> ToppingStage::nextMove() const {
    if (row_.count() == 4) return hint::tapShown(nextButton);
    // The first missing topping decides alone: while its button is still growing there is no hint,
    // even if a later button is ready.
    for (int i = 0; i < 4; ++i)
        if (!row_.added(i))
            return hint::grown(row_.buttons[i]) ? hint::Move(tapOn(hint::restBox(row_.buttons[i]))) : std::nullopt;
    return std::nullopt;
}

bool ToppingStage::touchBegan(Vec2 at) {
    return rowThenNext(
        at, row_.buttons, true, nextButton, [this](int k) { putOn(k); }, [this] { moveOn(config_.id); });
}

void ToppingStage::putOn(int k) {
    row_.buttons[k]->runAction(tintTo(0.5, {255, 255, 255}));
    Audio::instance().playEffect(asset::m_click_mp3);
    row_.layers[k]->setVisible(true);
    if (row_.putOn(k)) nextButton->setVisible(true);
    // Every tap fires the burst again, also a repeated one.
    fireStarBurst(this, starBurst);
}

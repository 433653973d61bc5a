/*
 * Builds a stage of four options from its config table and plays it. Set-up redraws the pizza so
 * far and adds the configured pieces in their listed order. A touch then leads through rowThenNext
 * to showChoice, which redraws the own layer and stores the option, or to leave. The pieces must
 * include Next and OwnLayer, whose pointers are used without a null test.
 */
#include "stages/choice_stage.h"

#include "asset_names.h"
#include "common/animations.h"
#include "common/bridge.h"
#include "engine/audio/audio.h"
#include "stages/pizza_assembly.h"
#include "stages/stage_layout.h"
#include "stages/star_burst.h"

using namespace eng;
using Piece = ChoiceStageConfig::Piece;

bool ChoiceStage::init() {
    if (!Layer::init()) return false;
    setUpInput([this](Vec2 at) { return touchBegan(at); });
    // Read before anything is drawn, since the base, the sauce and the own pictures all depend on
    // it.
    pizzaShape = choices::shape();
    std::tie(background, board, baseLayer) = pizza::addBoard(this, config_.board, pizzaShape);
    for (int i = 0; i < 4; ++i) choiceButtons[i] = addGrowingButton(config_.buttons[i], config_.buttonPlaces[i]);
    for (Piece piece : config_.pieces) addPiece(piece);
    for (int k = 0; k < 4; ++k) mayShow(config_.ownPicture(pizzaShape, k));
    starBurst = addStarBurst(this);
    return true;
}

void ChoiceStage::addPiece(Piece piece) {
    switch (piece) {
        case Piece::Next: nextButton = addNextButton(); break;
        case Piece::StoredSauce:
            sauceLayer = pizza::addLayer(this, pizza::saucePicture(pizzaShape, choices::flavour()));
            break;
        case Piece::Caption: caption = addPicture(config_.caption, layout::stage::caption); break;
        case Piece::StoredMeat: meatLayer = pizza::addLayer(this, pizza::meatPicture(choices::meat())); break;
        case Piece::Toppings: pizza::addToppingsFromMemory(this, true); break;
        case Piece::OwnLayer: {
            // ownLayer() gives a reference, so this assignment also fills the field that
            // showChoice redraws later.
            Sprite* own = ownLayer() = pizza::addLayer(this, config_.ownPicture(pizzaShape, config_.ownWaitsAt));
            if (config_.ownGrowsIn)
                own->setScale(0);
            else
                own->setVisible(false);
            break;
        }
    }
}

Sprite*& ChoiceStage::ownLayer() {
    switch (config_.own) {
        case ChoiceStageConfig::Own::Sauce: return sauceLayer;
        case ChoiceStageConfig::Own::Meat: return meatLayer;
        case ChoiceStageConfig::Own::Final: break;
    }
    return finalLayer;
}

std::optional<HintMove> ChoiceStage::nextMove() const {
    // Tested first, so a choice under way holds back the hint even when Next already shows.
    if (choiceBusy()) return std::nullopt;
    if (nextButton->isVisible()) return hint::tapShown(nextButton);
    if (!hint::grown(choiceButtons[0])) return std::nullopt;
    return tapOn(hint::restBox(choiceButtons[0]));
}

// Packs two flags into one number, so a change in either shows: Next visible and idle gives 2,
// Next visible and busy gives 3.
long ChoiceStage::hintProgress() const {
    return long(nextButton->isVisible()) * 2 + choiceBusy();
}

bool ChoiceStage::touchBegan(Vec2 at) {
    return rowThenNext(
        at, choiceButtons, true, nextButton, [this](int k) { showChoice(k); }, [this] { leave(); });
}

// The same k picks the picture and is stored, so the config must number buttons, pictures and
// stored options alike.
void ChoiceStage::showChoice(int k) {
    Audio::instance().playEffect(asset::m_click_mp3);
    ownLayer()->setVisible(true);
    Animations::changetexture(ownLayer(), config_.ownPicture(pizzaShape, k));
    nextButton->setVisible(true);
    config_.store(k);
    fireStarBurst(this, starBurst);
}

void ChoiceStage::leave() {
    for (const char* command : config_.bridgeOnLeave) sendBridgeCommand(command);
    moveOn(config_.id);
}

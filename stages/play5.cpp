/*
 * Runs the sauce stage from a table of settings for the shared choice stage, plus its own touch
 * handling and sauce animation. A touch goes through the shared row rule, which picks a sauce or
 * leaves. Picking one locks the row until the picture has grown, and the end of that growth shows
 * Next.
 */
#include "stages/play5.h"

#include "asset_names.h"
#include "common/animations.h"
#include "common/bridge.h"
#include "common/scene_skeleton.h"
#include "engine/audio/audio.h"
#include "stages/pizza_assembly.h"
#include "stages/stage_layout.h"
#include "stages/star_burst.h"

using namespace eng;

namespace {
using Piece = ChoiceStageConfig::Piece;
const ChoiceStageConfig kSauces{
    .id = SceneId::Play5,
    .board = asset::p5_board_png,
    .buttons = {asset::p5_btn_1_png, asset::p5_btn_2_png, asset::p5_btn_3_png, asset::p5_btn_4_png},
    .buttonPlaces = layout::play5::sauceButtons,
    .caption = asset::p5_text_png,
    .pieces = {Piece::Next, Piece::OwnLayer, Piece::Caption},
    .own = ChoiceStageConfig::Own::Sauce,
    .ownPicture = &pizza::saucePicture,
    .ownWaitsAt = 0,
    .ownGrowsIn = true,
    .store = &choices::setFlavour,
    .bridgeOnLeave = {},
};
}  // namespace

Play5::Play5() : ChoiceStage(kSauces) {}

std::unique_ptr<Scene> Play5::createScene() {
    return sceneWithLayer<Play5>();
}
std::unique_ptr<Play5> Play5::create() {
    return createLayer<Play5>();
}

bool Play5::touchBegan(Vec2 at) {
    // The first touch sends the command even when it lands on no button.
    if (!firstTouchSeen) {
        firstTouchSeen = true;
        sendBridgeCommand("showSlotB");
    }
    return rowThenNext(
        at, choiceButtons, !sauceGrowing, nextButton, [this](int k) { chooseSauce(k + 1); }, [this] { leave(); });
}

void Play5::chooseSauce(int k) {
    Audio::instance().playEffect(asset::m_click_mp3);
    sauceGrowing = true;
    // k counts from 1 but options are stored from 0: the third button gives k = 3 and stores 2.
    choices::setFlavour(k - 1);
    Sprite* sauce = ownLayer();
    Animations::changetexture(sauce, pizza::saucePicture(pizzaShape, k - 1));
    // Without this reset a second choice would start at full size and show no growth.
    sauce->setScale(0);
    sauce->runAction(sequence(scaleTo(1.0, 1.0f), callFunc([this] {
                                  sauceGrowing = false;
                                  nextButton->setVisible(true);
                              })));
    fireStarBurst(this, starBurst);
    // The second sauce button sounds two clicks at once.
    if (k == 2) Audio::instance().playEffect(asset::m_click_mp3);
}

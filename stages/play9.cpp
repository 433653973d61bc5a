/*
 * Sets up the final topping stage as a table of settings for the shared choice stage, with its
 * pictures held in a local array.
 */
#include "stages/play9.h"

#include "asset_names.h"
#include "common/scene_skeleton.h"
#include "stages/stage_layout.h"

namespace {
using Piece = ChoiceStageConfig::Piece;
// Button k lays final topping k on the pizza; the value stored under "Cup" is k.
const char* const kToppings[4] = {asset::p9_top_1_png, asset::p9_top_2_png, asset::p9_top_3_png, asset::p9_top_4_png};
// The picture callback ignores the shape and uses option directly as an index into kToppings, so
// option must stay within 0 to 3: option 2 gives the third picture. Two bridge commands are listed
// for leaving, where the sauce and meat stages list none.
const ChoiceStageConfig kFinalToppings{
    .id = SceneId::Play9,
    .board = asset::p9_board_png,
    .buttons = {asset::p9_btn_1_png, asset::p9_btn_2_png, asset::p9_btn_3_png, asset::p9_btn_4_png},
    .buttonPlaces = layout::play9::buttons,
    .caption = asset::p9_text_png,
    .pieces = {Piece::StoredSauce, Piece::Caption, Piece::StoredMeat, Piece::Toppings, Piece::OwnLayer, Piece::Next},
    .own = ChoiceStageConfig::Own::Final,
    .ownPicture = [](choices::Shape, int option) { return std::string(kToppings[option]); },
    .ownWaitsAt = 3,
    .ownGrowsIn = false,
    .store = &choices::setCup,
    .bridgeOnLeave = {"hideSlotB", "showSlot2"},
};
}  // namespace

Play9::Play9() : ChoiceStage(kFinalToppings) {}

std::unique_ptr<eng::Scene> Play9::createScene() {
    return sceneWithLayer<Play9>();
}
std::unique_ptr<Play9> Play9::create() {
    return createLayer<Play9>();
}

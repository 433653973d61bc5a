/*
 * Describes the final topping stage as a table for ChoiceStage. Unlike the meat stage it lists the
 * stored meat before the toppings, which keeps it under them, and it names two bridge commands for
 * leaving.
 */
#include "stages/play9.h"

#include "common/scene_skeleton.h"
#include "stages/stage_layout.h"

namespace {
using Piece = ChoiceStageConfig::Piece;
// Button k lays final topping k on the pizza; the value stored under "Cup" is k.
const char* const kToppings[4] = {"p9_top_1.png", "p9_top_2.png", "p9_top_3.png", "p9_top_4.png"};
const ChoiceStageConfig kFinalToppings{
    .id = SceneId::Play9,
    .board = "p9_board.png",
    .buttons = {"p9_btn_1.png", "p9_btn_2.png", "p9_btn_3.png", "p9_btn_4.png"},
    .buttonPlaces = layout::play9::buttons,
    .caption = "p9_text.png",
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

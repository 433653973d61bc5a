/*
 * Sets up the meat stage as a table of settings for the shared choice stage, which gets the
 * picture lookup and the store function as callbacks.
 */
#include "stages/play8.h"

#include "asset_names.h"
#include "common/scene_skeleton.h"
#include "stages/pizza_assembly.h"
#include "stages/stage_layout.h"

namespace {
using Piece = ChoiceStageConfig::Piece;
// The order of pieces matters, since the meat's own layer must come after the toppings to lie
// above them. The picture callback receives the base's shape but drops it, so a meat looks the
// same on every shape.
const ChoiceStageConfig kMeats{
    .id = SceneId::Play8,
    .board = asset::p8_board_png,
    .buttons = {asset::p8_btn_1_png, asset::p8_btn_2_png, asset::p8_btn_3_png, asset::p8_btn_4_png},
    .buttonPlaces = layout::play8::buttons,
    .caption = asset::p8_text_png,
    // Here the meat lies above every topping; the final topping stage puts it under them.
    .pieces = {Piece::StoredSauce, Piece::Next, Piece::Caption, Piece::Toppings, Piece::OwnLayer},
    .own = ChoiceStageConfig::Own::Meat,
    .ownPicture = [](choices::Shape, int option) { return pizza::meatPicture(option); },
    .ownWaitsAt = 0,
    .ownGrowsIn = false,
    .store = &choices::setMeat,
    .bridgeOnLeave = {},
};
}  // namespace

Play8::Play8() : ChoiceStage(kMeats) {}

std::unique_ptr<eng::Scene> Play8::createScene() {
    return sceneWithLayer<Play8>();
}
std::unique_ptr<Play8> Play8::create() {
    return createLayer<Play8>();
}

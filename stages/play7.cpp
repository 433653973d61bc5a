/*
 * Sets up the second topping stage as a table of settings for the shared topping stage, with
 * buttons and layers in different orders.
 */
#include "stages/play7.h"

#include "asset_names.h"
#include "common/scene_skeleton.h"
#include "stages/stage_layout.h"

namespace {
using layout::screen::centre;
// buttonLayer turns a button's index into an index in layers: button 0 gives 1, the mushrooms, and
// button 3 gives 0, the leaves. Moving an entry in layers therefore means renumbering buttonLayer.
const ToppingStageConfig kSecondToppings{
    .id = SceneId::Play7,
    .bridgeAtStart = nullptr,
    .board = asset::p7_board_png,
    .buttons = {asset::p7_btn_1_png, asset::p7_btn_2_png, asset::p7_btn_3_png, asset::p7_btn_4_png},
    .buttonPlaces = layout::play7::buttons,
    .nextAfter = 5,  // after the sauce layer
    .nextPulses = true,
    .caption = asset::p7_text_png,
    .vegetablesFromMemory = true,
    .layers = {{asset::p7_leaves_png, layout::play7::leaves},
               {asset::p7_Mashroom_png, layout::play7::mushrooms},
               {asset::p7_olive_png, centre},
               {asset::p7_ring_png, centre}},
    // Button order differs from the stacking: mushrooms, rings, olives, leaves.
    .buttonLayer = {1, 3, 2, 0},
};
}  // namespace

Play7::Play7() : ToppingStage(kSecondToppings) {}

std::unique_ptr<eng::Scene> Play7::createScene() {
    return sceneWithLayer<Play7>();
}
std::unique_ptr<Play7> Play7::create() {
    return createLayer<Play7>();
}

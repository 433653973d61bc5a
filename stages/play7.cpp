/*
 * Describes the second topping stage as a table for ToppingStage, with the earlier vegetables
 * taken from memory. Layers are listed in stacking order and buttons in screen order, so
 * buttonLayer has to translate between them.
 */
#include "stages/play7.h"

#include "common/scene_skeleton.h"
#include "stages/stage_layout.h"

namespace {
using layout::screen::centre;
const ToppingStageConfig kSecondToppings{
    .id = SceneId::Play7,
    .bridgeAtStart = nullptr,
    .board = "p7_board.png",
    .buttons = {"p7_btn_1.png", "p7_btn_2.png", "p7_btn_3.png", "p7_btn_4.png"},
    .buttonPlaces = layout::play7::buttons,
    .nextAfter = 5,  // after the sauce layer
    .nextPulses = true,
    .caption = "p7_text.png",
    .vegetablesFromMemory = true,
    .layers = {{"p7_leaves.png", layout::play7::leaves},
               {"p7_Mashroom.png", layout::play7::mushrooms},
               {"p7_olive.png", centre},
               {"p7_ring.png", centre}},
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

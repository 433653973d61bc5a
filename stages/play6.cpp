/*
 * Sets up the vegetable stage purely as a table of settings handed to the shared topping stage,
 * which does the work.
 */
#include "stages/play6.h"

#include "asset_names.h"
#include "common/scene_skeleton.h"
#include "stages/pizza_assembly.h"
#include "stages/stage_layout.h"

namespace {
using layout::screen::centre;
// The entries of buttonLayer are indexes into layers. Here they run straight through, so button 2
// goes with layers[2]; reordering the pictures means changing buttonLayer and the named queries in
// the class to match.
const ToppingStageConfig kVegetables{
    .id = SceneId::Play6,
    .bridgeAtStart = "cacheSlot2",
    .board = asset::p6_board_png,
    .buttons = {asset::p6_btn_1_png, asset::p6_btn_2_png, asset::p6_btn_3_png, asset::p6_btn_4_png},
    .buttonPlaces = layout::play6::buttons,
    // Next comes between the first button and the others here, and keeps still.
    .nextAfter = 1,
    .nextPulses = false,
    .caption = asset::p6_text_png,
    .vegetablesFromMemory = false,
    .layers = {{pizza::kVegetablePictures[0], centre},
               {pizza::kVegetablePictures[1], centre},
               {pizza::kVegetablePictures[2], centre},
               {pizza::kVegetablePictures[3], centre}},
    .buttonLayer = {0, 1, 2, 3},  // onion, tomato, cucumber, capsicum
};
}  // namespace

Play6::Play6() : ToppingStage(kVegetables) {}

std::unique_ptr<eng::Scene> Play6::createScene() {
    return sceneWithLayer<Play6>();
}
std::unique_ptr<Play6> Play6::create() {
    return createLayer<Play6>();
}

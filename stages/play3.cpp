/*
 * Sets up the spreading stage for the chosen tray shape and supplies the steps that DragToolStage
 * asks of it. spreadCount is both the number of strokes made and the dough's opacity, until
 * settleWork() ends the count and shows the dough in full.
 */
#include "stages/play3.h"

#include "asset_names.h"
#include "common/animations.h"
#include "common/choices.h"
#include "common/scene_skeleton.h"
#include "stages/stage_layout.h"
#include "stages/stage_tuning.h"
#include "stages/star_burst.h"

using namespace eng;

std::unique_ptr<Scene> Play3::createScene() {
    return sceneWithLayer<Play3>();
}
std::unique_ptr<Play3> Play3::create() {
    return createLayer<Play3>();
}

bool Play3::init() {
    if (!Layer::init()) return false;
    setUpDragInput();
    background = addPicture(asset::p1_bg_jpg, layout::screen::centre);
    bool square = choices::shape() == choices::Shape::Square;
    tray = addPicture(square ? asset::p3_squareTray_png : asset::p3_roundTray_png, layout::play3::tray);
    spread = addPicture(square ? asset::p3_squareSpread_png : asset::p3_roundSpread_png, layout::play3::tray);
    // Clear, not hidden: its box already serves as the work area.
    spread->setOpacity(0);
    spoon = addPicture(asset::p3_spreadingSpoon_png, layout::play3::spoonRest);
    nextButton = addNextButton(false);  // this stage's Next keeps still
    instruction = addPicture(asset::p3_text_png, layout::play3::instruction);
    starBurst = addStarBurst(this);
    drag_ = {spoon, layout::play3::spoonRest, layout::play3::spoonGrip, nextButton, starBurst, SceneId::Play3};
    addMotionSound(asset::m_spreading_mp3);
    return true;
}

// The spread picture's unscaled box, moved right under the spoon's bowl.
bool Play3::overWorkArea(Vec2 at) const {
    return Animations::rectSize(spread, int(layout::play3::areaShift), 0, 0, 0).containsPoint(at);
}

void Play3::workStep() {
    ++spreadCount;
    spread->setOpacity(spreadCount);
}

bool Play3::workFinished() const {
    // An exact match is enough because the count rises by one a stroke and cannot jump over the
    // target.
    return spreadCount == tuning::play3::strokesToCover;
}

void Play3::settleWork() {
    // Takes the count off the target, so workFinished() no longer holds; the opacity then goes
    // straight to full from wherever the strokes had brought it.
    spreadCount = -1;
    spread->setOpacity(255);
}

/*
 * Sets up the rolling stage and supplies the steps that DragToolStage asks of it. doughScale is
 * the whole state of the work: workStep() raises it, and the work area, the finish, the moves left
 * and the hint progress all follow from it.
 */
#include "stages/play2.h"

#include <cmath>

#include "asset_names.h"
#include "common/scene_skeleton.h"
#include "stages/stage_layout.h"
#include "stages/star_burst.h"

using namespace eng;

std::unique_ptr<Scene> Play2::createScene() {
    return sceneWithLayer<Play2>();
}
std::unique_ptr<Play2> Play2::create() {
    return createLayer<Play2>();
}

bool Play2::init() {
    if (!Layer::init()) return false;
    setUpDragInput();
    background = addPicture(asset::p1_bg_jpg, layout::screen::centre);
    board = addPicture(asset::p2_rollingBoard_png, layout::screen::centre);
    dough = addPicture(asset::p2_mixture_png, layout::screen::centre);
    dough->setScale(doughScale);
    pin = addPicture(asset::p2_rollingStick_png, layout::play2::pinRest);
    nextButton = addNextButton();
    instruction = addPicture(asset::p2_text_png, layout::play2::instruction);
    starBurst = addStarBurst(this);
    // Filled last, as it takes the pointers made above.
    drag_ = {pin, layout::play2::pinRest, layout::play2::pinGrip, nextButton, starBurst, SceneId::Play2};
    addMotionSound(asset::m_rolling_mp3);
    return true;
}

// The dough's own box: it grows as the dough does.
bool Play2::overWorkArea(Vec2 at) const {
    return dough->boundingBox().containsPoint(at);
}

void Play2::workStep() {
    doughScale = float(double(doughScale) + tuning::play2::doughGrowthPerMove);
    dough->setScale(doughScale);
}

bool Play2::workFinished() const {
    return doughScale > tuning::play2::rolledOutScale;
}

int Play2::workMovesLeft() const {
    // The finish must be passed, not just met, hence the extra move: 0.5 to go at 0.25 a move
    // gives 2 + 1 = 3.
    return int(std::ceil((tuning::play2::rolledOutScale - doughScale) / tuning::play2::doughGrowthPerMove)) + 1;
}

long Play2::hintProgress() const {
    // Doubling keeps the last bit free for the done flag: scale 1.234 gives 2468, or 2469 once
    // done.
    return long(std::lround(doughScale * 1000)) * 2 + rollDone();
}

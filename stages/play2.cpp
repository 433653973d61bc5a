#include "stages/play2.h"

#include "app/scene_flow.h"
#include "app/scene_skeleton.h"
#include "common/animations.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "stages/star_burst.h"

using namespace eng;

namespace {
const Vec2 kPinRest{331, 248};
}

std::unique_ptr<Scene> Play2::createScene() {
    return sceneWithLayer<Play2>();
}
std::unique_ptr<Play2> Play2::create() {
    return createLayer<Play2>();
}

bool Play2::init() {
    if (!Layer::init()) return false;
    setUpInput([this](Vec2 at) { return touchBegan(at); }, [this](Vec2 at) { touchMoved(at); },
               [this] { touchEnded(); });

    auto sprite = [this](const char* file, Vec2 at, int z) { return addPicture(file, at, z); };
    background = sprite("p1_bg.jpg", {320, 548}, 0);
    board = sprite("p2_rollingBoard.png", {320, 548}, 0);
    dough = sprite("p2_mixture.png", {320, 548}, 0);
    dough->setScale(doughScale);
    pin = sprite("p2_rollingStick.png", kPinRest, 0);
    nextButton = sprite("c_btn_next.png", {560, 98}, 3);
    nextButton->setVisible(false);
    Animations::scaleUpDown(nextButton);
    instruction = sprite("p2_text.png", {330, 130}, 0);
    starBurst = addStarBurst(this);
    return true;
}

bool Play2::touchBegan(Vec2 at) {
    if (pin->boundingBox().containsPoint(at) && !pinHeld && !isRolling && !rollDone) {
        pinHeld = isRolling = true;
        Audio::instance().playEffect("m_click.mp3");
    } else if (rollDone && nextButton->boundingBox().containsPoint(at)) {
        Audio::instance().playEffect("m_click.mp3");
        Director::instance().replaceScene(sceneAfter(SceneId::Play2), 1.0);
    }
    return true;
}

void Play2::touchMoved(Vec2 at) {
    if (!isRolling) return;
    pin->setPosition(at.x, at.y + 40);
    if (dough->boundingBox().containsPoint(at)) {
        doughScale = float(double(doughScale) + 0.005);
        dough->setScale(doughScale);
    }
    if (doughScale > 1.0f) {
        isRolling = false;
        rollDone = true;
        pin->setPosition(kPinRest);
        pinHeld = false;
        nextButton->setVisible(true);
        fireStarBurst(this, starBurst);
    }
}

void Play2::touchEnded() {
    if (!isRolling) return;
    pinHeld = isRolling = false;
    pin->setPosition(kPinRest);
}

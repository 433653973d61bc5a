#include "stages/play3.h"

#include "app/scene_flow.h"
#include "app/scene_skeleton.h"
#include "common/animations.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/settings.h"
#include "stages/star_burst.h"

using namespace eng;

namespace {
const Vec2 kSpoonRest{165, 338};
}

std::unique_ptr<Scene> Play3::createScene() {
    return sceneWithLayer<Play3>();
}
std::unique_ptr<Play3> Play3::create() {
    return createLayer<Play3>();
}

bool Play3::init() {
    if (!Layer::init()) return false;
    setUpInput([this](Vec2 at) { return touchBegan(at); }, [this](Vec2 at) { touchMoved(at); },
               [this] { touchEnded(); });

    auto sprite = [this](const std::string& file, Vec2 at, int z) { return addPicture(file, at, z); };
    background = sprite("p1_bg.jpg", {320, 548}, 0);
    bool square = UserDefault::instance().getIntegerForKey("Pizza", 0) == 1;
    tray = sprite(square ? "p3_squareTray.png" : "p3_roundTray.png", {334, 568}, 0);
    spread = sprite(square ? "p3_squareSpread.png" : "p3_roundSpread.png", {334, 568}, 0);
    spread->setOpacity(0);
    spoon = sprite("p3_spreadingSpoon.png", kSpoonRest, 0);
    nextButton = sprite("c_btn_next.png", {560, 98}, 3);
    nextButton->setVisible(false);
    instruction = sprite("p3_text.png", {331, 130}, 0);
    starBurst = addStarBurst(this);
    return true;
}

bool Play3::touchBegan(Vec2 at) {
    if (spoon->boundingBox().containsPoint(at) && !spoonHeld && !isSpreading && !spreadDone) {
        Audio::instance().playEffect("m_click.mp3");
        isSpreading = spoonHeld = true;
    } else if (spreadDone && nextButton->boundingBox().containsPoint(at)) {
        Audio::instance().playEffect("m_click.mp3");
        Director::instance().replaceScene(sceneAfter(SceneId::Play3), 1.0);
    }
    return true;
}

void Play3::touchMoved(Vec2 at) {
    if (!isSpreading) return;
    spoon->setPosition(at.x - 100, at.y + 90);
    // The area is the spread picture's box moved 150 points right, under the spoon's bowl.
    if (Animations::rectSize(spread, 150, 0, 0, 0).containsPoint(at)) {
        ++spreadCount;
        spread->setOpacity(spreadCount);
    }
    if (spreadCount == 241) {
        nextButton->setVisible(true);
        spreadCount = -1;
        spread->setOpacity(255);
        isSpreading = false;
        spreadDone = true;
        spoon->setPosition(kSpoonRest);
        spoonHeld = false;
        fireStarBurst(this, starBurst);
    }
}

void Play3::touchEnded() {
    if (!isSpreading) return;
    spoonHeld = isSpreading = false;
    spoon->setPosition(kSpoonRest);
}

#include "stages/play4.h"

#include "app/scene_flow.h"
#include "app/scene_skeleton.h"
#include "common/animations.h"
#include "common/bridge.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/settings.h"

using namespace eng;

std::unique_ptr<Scene> Play4::createScene() {
    return sceneWithLayer<Play4>();
}

bool Play4::init() {
    if (!Layer::init()) return false;
    setUpInput([this](Vec2 at) { return touchBegan(at); });

    auto sprite = [this](const std::string& file, Vec2 at, int z) { return addPicture(file, at, z); };
    background = sprite("p4_bg.jpg", {320, 548}, 0);
    oven = sprite("p4_ovenEmpty.png", {280, 408}, 0);
    door = sprite("p4_ovenDoor_stage1.png", {280, 423}, 5);
    spareDoor2 = sprite("p4_ovenDoor_stage2.png", {270, 413}, 0);
    spareDoor2->setVisible(false);
    spareDoor3 = sprite("p4_ovenDoor_stage3.png", {270, 413}, 0);
    spareDoor3->setVisible(false);
    bool square = UserDefault::instance().getIntegerForKey("Pizza", 0) == 1;
    tray = sprite(square ? "p4_squareTray.png" : "p4_roundTray.png", {-960, 848}, 3);
    spread = sprite(square ? "p4_squareSpread.png" : "p4_roundSpread.png", {-960, 848}, 3);
    offButton = sprite("p4_btn_off.png", {425, 623}, 0);
    onButton = sprite("p4_btn_on.png", {313, 623}, 0);
    nextButton = sprite("c_btn_next.png", {560, 98}, 3);
    nextButton->setVisible(false);
    Animations::scaleUpDown(nextButton);
    arrow = sprite("p4_btn_upArrow.png", {270, 428}, 10);
    Animations::scaleUpDown(arrow);
    gaugeFrame = sprite("p3_gauge.png", {320, 828}, 10);
    gaugeFrame->setVisible(false);
    auto bar = ProgressTimer::create(Sprite::create("p3_inside_gauge.png"));
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(0);
    bar->setPosition(320, 828);
    gaugeBar = addChild(std::move(bar), 12);
    return true;
}

void Play4::showArrowAt(Vec2 at) {
    arrow->setPosition(at);
    arrow->setVisible(true);
}

void Play4::moveTray(Vec2 to, std::function<void()> arrived) {
    tray->runAction(sequence(moveTo(1.0, to), callFunc(std::move(arrived))));
    spread->runAction(moveTo(1.0, to));
}

bool Play4::touchBegan(Vec2 at) {
    auto& audio = Audio::instance();
    Rect doorBox = door->boundingBox(), nextBox = nextButton->boundingBox(), onBox = onButton->boundingBox();
    auto doorFrame = [this](const char* file) {
        return callFunc([this, file] {
            doorBusy = false;
            Animations::changetexture(door, file);
        });
    };

    if (doorBox.containsPoint(at) && !doorBusy && !doorOpened && !trayReady) {
        audio.playEffect("m_click.mp3");
        doorOpened = true;
        arrow->setVisible(false);
        doorBusy = true;
        door->runAction(sequence(delay(0.3), doorFrame("p4_ovenDoor_stage2.png"), delay(0.3),
                                 doorFrame("p4_ovenDoor_stage3.png"), delay(0.1), callFunc([this] {
                                     moveTray({320, 848}, [this] {
                                         trayReady = true;
                                         showArrowAt({320, 728});
                                     });
                                 })));
    }
    if (tray->boundingBox().containsPoint(at) && !trayPushed && trayReady && !trayInOven) {
        audio.playEffect("m_click.mp3");
        arrow->setVisible(false);
        trayPushed = true;
        moveTray({280, 428}, [this] {
            showArrowAt({270, 268});
            trayInOven = true;
        });
    }
    if (doorBox.containsPoint(at) && !doorClosing && !doorClosed && trayInOven) {
        audio.playEffect("m_click.mp3");
        arrow->setVisible(false);
        audio.playEffect("m_doorclosed.mp3");
        doorClosing = true;
        door->runAction(sequence(delay(0.3), doorFrame("p4_ovenDoor_stage2.png"), delay(0.3),
                                 doorFrame("p4_ovenDoor_stage1.png"), delay(0.1), callFunc([this] {
                                     doorClosed = true;
                                     showArrowAt({320, 548});
                                 })));
        audio.playEffect("m_click.mp3");
    }
    if (onBox.containsPoint(at) && !ovenOn && !bakeDone && doorClosed) {
        audio.playEffect("m_click.mp3");
        audio.playEffect("m_oven_1.mp3", true);
        gaugeFrame->setVisible(true);
        ovenOn = true;
        arrow->setVisible(false);
        gaugeFrame->runAction(repeat(sequence(callFunc([this] {
                                                  ++bakeProgress;
                                                  gaugeBar->setPercentage(float(bakeProgress));
                                              }),
                                              delay(0.05)),
                                     100));
        nextButton->runAction(
            sequence(delay(5.0), callFunc([] { Audio::instance().stopAllEffects(); }), delay(0.2), callFunc([this] {
                         nextButton->setVisible(true);
                         bakeDone = true;
                         gaugeFrame->setVisible(false);
                         gaugeBar->setVisible(false);
                         Audio::instance().playEffect("m_overoff.mp3");
                     })));
        return false;
    }
    if (nextBox.containsPoint(at) && bakeDone) {
        audio.playEffect("m_click.mp3");
        sendBridgeCommand("hideSlotB");
        sendBridgeCommand("showSlot3");
        Director::instance().replaceScene(sceneAfter(SceneId::Play4), 1.0);
    }
    return false;
}

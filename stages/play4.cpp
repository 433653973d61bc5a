/*
 * Runs the baking stage as a chain of phases held in bake_: the door opens, the tray comes
 * forward, goes in, the door closes, the oven bakes and Next appears. A tap in touchBegan() starts
 * each step and sets its phase; a callback at the end of the step's actions sets the phase that
 * the following tap waits for, and for all but the last moves the arrow there. nextMove() tests
 * the same phases, so hand and taps agree.
 */
#include "stages/play4.h"

#include "asset_names.h"
#include "common/animations.h"
#include "common/bridge.h"
#include "common/choices.h"
#include "common/flow.h"
#include "common/scene_skeleton.h"
#include "engine/audio/audio.h"
#include "stages/stage_layout.h"

using namespace eng;

std::unique_ptr<Scene> Play4::createScene() {
    return sceneWithLayer<Play4>();
}

bool Play4::init() {
    if (!Layer::init()) return false;
    setUpInput([this](Vec2 at) { return touchBegan(at); });

    namespace place = layout::play4;
    background = addPicture(asset::p4_bg_jpg, layout::screen::centre);
    oven = addPicture(asset::p4_ovenEmpty_png, place::oven);
    door = addPicture(asset::p4_ovenDoor_stage1_png, place::door, 5);
    spareDoor2 = addPicture(asset::p4_ovenDoor_stage2_png, place::spareDoor);
    spareDoor2->setVisible(false);
    spareDoor3 = addPicture(asset::p4_ovenDoor_stage3_png, place::spareDoor);
    spareDoor3->setVisible(false);
    bool square = choices::shape() == choices::Shape::Square;
    // At 3 the tray and its dough lie beneath the door, at 5, while the arrow and gauge at 10 stay
    // above both.
    tray = addPicture(square ? asset::p4_squareTray_png : asset::p4_roundTray_png, place::trayStart, 3);
    spread = addPicture(square ? asset::p4_squareSpread_png : asset::p4_roundSpread_png, place::trayStart, 3);
    offButton = addPicture(asset::p4_btn_off_png, place::offButton);
    onButton = addPicture(asset::p4_btn_on_png, place::onButton);
    nextButton = addNextButton();
    arrow = addPicture(asset::p4_btn_upArrow_png, place::arrowAtDoor, 10);
    Animations::scaleUpDown(arrow);
    gaugeFrame = addPicture(asset::p3_gauge_png, place::gauge, 10);
    gaugeFrame->setVisible(false);
    auto bar = ProgressTimer::create(Sprite::create(asset::p3_inside_gauge_png));
    // Anchored at the left and changing in x only, the bar grows sideways at full height.
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(0);
    bar->setPosition(place::gauge);
    gaugeBar = addChild(std::move(bar), 12);
    return true;
}

void Play4::showArrowAt(Vec2 at) {
    arrow->setPosition(at);
    arrow->setVisible(true);
}

void Play4::moveTray(Vec2 to, std::function<void()> arrived) {
    // The callback hangs on the tray alone so that it runs once; the spread takes the same 1 s to
    // the same place and stays on the tray.
    tray->runAction(sequence(moveTo(1.0, to), callFunc(std::move(arrived))));
    spread->runAction(moveTo(1.0, to));
}

std::optional<HintMove> Play4::nextMove() const {
    // Each line repeats the conditions of one tap in touchBegan(); change them together, or the
    // hand will point at something that does not answer. While things move no line holds, and
    // there is no hint.
    if (!doorBusy && !doorOpened() && !trayReady()) return tapOn(door->boundingBox());
    if (trayReady() && !trayPushed() && !trayInOven()) return tapOn(tray->boundingBox());
    if (trayInOven() && !doorClosing() && !doorClosed()) return tapOn(door->boundingBox());
    if (doorClosed() && !ovenOn() && !bakeDone()) return tapOn(onButton->boundingBox());
    if (bakeDone()) return hint::tapShown(nextButton);
    return std::nullopt;
}

bool Play4::touchBegan(Vec2 at) {
    auto& audio = Audio::instance();
    Rect doorBox = door->boundingBox(), nextBox = nextButton->boundingBox(), onBox = onButton->boundingBox();
    // Makes an action that swaps the door's picture. It also clears doorBusy, so the flag set by
    // the opening tap lasts until the first new picture, 0.3 s later.
    auto doorFrame = [this](const char* file) {
        return callFunc([this, file] {
            doorBusy = false;
            Animations::changetexture(door, file);
        });
    };

    if (doorBox.containsPoint(at) && !doorBusy && !doorOpened() && !trayReady()) {
        audio.playEffect(asset::m_click_mp3);
        bake_ = Bake::DoorOpening;
        arrow->setVisible(false);
        doorBusy = true;
        // The door takes 0.3 + 0.3 + 0.1 = 0.7 s and the tray another 1 s, so TrayReady comes
        // about 1.7 s after the tap. Starting the tray inside the last callback keeps it from
        // moving before the door is open.
        door->runAction(sequence(delay(0.3), doorFrame(asset::p4_ovenDoor_stage2_png), delay(0.3),
                                 doorFrame(asset::p4_ovenDoor_stage3_png), delay(0.1), callFunc([this] {
                                     moveTray(layout::play4::trayWaiting, [this] {
                                         bake_ = Bake::TrayReady;
                                         showArrowAt(layout::play4::arrowAtTray);
                                     });
                                 })));
    }
    if (tray->boundingBox().containsPoint(at) && !trayPushed() && trayReady() && !trayInOven()) {
        audio.playEffect(asset::m_click_mp3);
        arrow->setVisible(false);
        bake_ = Bake::TrayGoingIn;
        // TrayIn is set on arrival, not at the tap, so the door cannot be closed on a tray still
        // moving.
        moveTray(layout::play4::trayInOven, [this] {
            showArrowAt(layout::play4::arrowAtClosing);
            bake_ = Bake::TrayIn;
        });
    }
    if (doorBox.containsPoint(at) && !doorClosing() && !doorClosed() && trayInOven()) {
        audio.playEffect(asset::m_click_mp3);
        arrow->setVisible(false);
        audio.playEffect(asset::m_doorclosed_mp3);
        bake_ = Bake::DoorClosing;
        // The opening pictures in reverse, again 0.7 s; the switch answers only after DoorClosed
        // is set at the end.
        door->runAction(sequence(delay(0.3), doorFrame(asset::p4_ovenDoor_stage2_png), delay(0.3),
                                 doorFrame(asset::p4_ovenDoor_stage1_png), delay(0.1), callFunc([this] {
                                     bake_ = Bake::DoorClosed;
                                     showArrowAt(layout::play4::arrowAtSwitch);
                                 })));
        audio.playEffect(asset::m_click_mp3);
    }
    if (onBox.containsPoint(at) && !ovenOn() && !bakeDone() && doorClosed()) {
        audio.playEffect(asset::m_click_mp3);
        audio.playEffect(asset::m_oven_1_mp3, true);
        gaugeFrame->setVisible(true);
        bake_ = Bake::Baking;
        arrow->setVisible(false);
        // The first step comes at once and each waits 0.05 s: 100 steps take 5 s and bring the bar
        // to 100 percent. This matches the 5 s delay below, so change the two together.
        gaugeFrame->runAction(repeat(sequence(callFunc([this] {
                                                  ++bakeProgress;
                                                  gaugeBar->setPercentage(float(bakeProgress));
                                              }),
                                              delay(0.05)),
                                     100));
        // A separate clock for the end of baking, run on the button it will show. The looping oven
        // sound is stopped at 5 s along with every other effect, so the closing sound must come
        // after that, at 5.2 s.
        nextButton->runAction(
            sequence(delay(5.0), callFunc([] { Audio::instance().stopAllEffects(); }), delay(0.2), callFunc([this] {
                         nextButton->setVisible(true);
                         bake_ = Bake::Baked;
                         gaugeFrame->setVisible(false);
                         gaugeBar->setVisible(false);
                         Audio::instance().playEffect(asset::m_overoff_mp3);
                     })));
        // Ends here so that the tap which starts the oven is not tried on Next as well.
        return false;
    }
    if (nextBox.containsPoint(at) && bakeDone()) {
        audio.playEffect(asset::m_click_mp3);
        sendBridgeCommand("hideSlotB");
        sendBridgeCommand("showSlot3");
        moveOn(SceneId::Play4);
    }
    return false;
}

// The baking stage: open the oven door, push the tray in, shut the door and switch the oven on;
// the gauge fills for five seconds, the oven goes quiet and Next leads to the sauce.
#pragma once

#include <functional>
#include <memory>

#include "engine/scene/progress_timer.h"
#include "stages/stage_layer.h"

class Play4 : public StageLayer {
public:
    // The baking steps, in the only order they can happen.
    enum class Bake {
        DoorShut,     // waiting for the first tap on the door
        DoorOpening,  // the door opens, then the tray slides in
        TrayReady,    // the tray waits in front of the oven
        TrayGoingIn,
        TrayIn,
        DoorClosing,
        DoorClosed,  // waiting for the on button
        Baking,
        Baked,  // Next shows
    };

    static std::unique_ptr<eng::Scene> createScene();
    bool init() override;

    Bake bake() const { return bake_; }
    // The stage's flags, read from the phase: each is set once, in this order, and never cleared.
    bool doorOpened() const { return bake_ >= Bake::DoorOpening; }
    bool trayReady() const { return bake_ >= Bake::TrayReady; }
    bool trayPushed() const { return bake_ >= Bake::TrayGoingIn; }
    bool trayInOven() const { return bake_ >= Bake::TrayIn; }
    bool doorClosing() const { return bake_ >= Bake::DoorClosing; }
    bool doorClosed() const { return bake_ >= Bake::DoorClosed; }
    bool ovenOn() const { return bake_ >= Bake::Baking; }
    bool bakeDone() const { return bake_ >= Bake::Baked; }
    // The hand's move: the five taps of the touch rule, each when the rule would take it.
    std::optional<HintMove> nextMove() const override;
    long hintProgress() const override { return long(bake_) + bakeProgress * 16L; }

private:
    // Busy flag: the door's opening animation is under way (each frame change clears it).
    bool doorBusy = false;
    int bakeProgress = 0;

    bool touchBegan(eng::Vec2 at);
    void moveTray(eng::Vec2 to, std::function<void()> arrived);
    void showArrowAt(eng::Vec2 at);

    Bake bake_ = Bake::DoorShut;
    eng::Sprite* background = nullptr;
    eng::Sprite* oven = nullptr;
    eng::Sprite* door = nullptr;
    eng::Sprite* spareDoor2 = nullptr;
    eng::Sprite* spareDoor3 = nullptr;
    eng::Sprite* tray = nullptr;
    eng::Sprite* spread = nullptr;
    eng::Sprite* offButton = nullptr;
    eng::Sprite* onButton = nullptr;
    eng::Sprite* nextButton = nullptr;
    eng::Sprite* arrow = nullptr;
    eng::Sprite* gaugeFrame = nullptr;
    eng::ProgressTimer* gaugeBar = nullptr;
};

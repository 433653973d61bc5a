// The baking stage: open the oven door, push the tray in, shut the door and switch the oven on;
// the gauge fills for five seconds, the oven goes quiet and Next leads to the sauce.
#pragma once

#include <functional>
#include <memory>

#include "engine/progress_timer.h"
#include "stages/stage_layer.h"

class Play4 : public StageLayer {
public:
    static std::unique_ptr<eng::Scene> createScene();
    bool init() override;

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

    bool doorBusy = false;
    bool doorOpened = false;
    bool trayReady = false;
    bool trayPushed = false;
    bool trayInOven = false;
    bool doorClosing = false;
    bool doorClosed = false;
    bool ovenOn = false;
    bool bakeDone = false;
    int bakeProgress = 0;

private:
    bool touchBegan(eng::Vec2 at);
    void moveTray(eng::Vec2 to, std::function<void()> arrived);
    void showArrowAt(eng::Vec2 at);
};

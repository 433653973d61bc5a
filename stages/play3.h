// The spreading stage: the player strokes the spoon over the tray of the chosen shape and the
// dough base fades in move by move until it covers the tray; stars, then Next to the oven.
#pragma once

#include <memory>

#include "engine/particles.h"
#include "stages/drag_tool_stage.h"

class Play3 : public DragToolStage {
public:
    static std::unique_ptr<eng::Scene> createScene();
    static std::unique_ptr<Play3> create();
    bool init() override;

    eng::Sprite* background = nullptr;
    eng::Sprite* tray = nullptr;
    eng::Sprite* spread = nullptr;
    eng::Sprite* spoon = nullptr;
    eng::Sprite* nextButton = nullptr;
    eng::Sprite* instruction = nullptr;
    eng::ParticleSystem* starBurst = nullptr;

    bool spoonHeld = false;
    bool isSpreading = false;
    bool spreadDone = false;
    int spreadCount = 0;

protected:
    bool overWorkArea(eng::Vec2 at) const override;
    void workStep() override;
    bool workFinished() const override;
    void settleWork() override;
};

// The rolling stage: the player drags the rolling pin over the dough, which grows with every
// move over it until it is rolled out; stars burst and the Next button leads on.
#pragma once

#include <memory>

#include "engine/particles.h"
#include "stages/drag_tool_stage.h"

class Play2 : public DragToolStage {
public:
    static std::unique_ptr<eng::Scene> createScene();
    static std::unique_ptr<Play2> create();
    bool init() override;

    eng::Sprite* background = nullptr;
    eng::Sprite* board = nullptr;
    eng::Sprite* dough = nullptr;
    eng::Sprite* pin = nullptr;
    eng::Sprite* nextButton = nullptr;
    eng::Sprite* instruction = nullptr;
    eng::ParticleSystem* starBurst = nullptr;

    bool pinHeld = false;
    bool isRolling = false;
    bool rollDone = false;
    float doughScale = 0.2f;

protected:
    bool overWorkArea(eng::Vec2 at) const override;
    void workStep() override;
    bool workFinished() const override;
};

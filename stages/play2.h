// The rolling stage: the player drags the rolling pin over the dough, which grows with every
// move over it until it is rolled out; stars burst and the Next button leads on.
#pragma once

#include <memory>

#include "engine/scene/particles.h"
#include "stages/drag_tool_stage.h"
#include "stages/stage_tuning.h"

class Play2 : public DragToolStage {
public:
    static std::unique_ptr<eng::Scene> createScene();
    static std::unique_ptr<Play2> create();
    bool init() override;

    // The pin's phase, read as the stage's flags.
    bool pinHeld() const { return drag_.held(); }
    bool isRolling() const { return drag_.held(); }
    bool rollDone() const { return drag_.done(); }
    float doughScale = tuning::play2::doughStartScale;
    // The dough grows move by move.
    long hintProgress() const override;

protected:
    bool overWorkArea(eng::Vec2 at) const override;
    void workStep() override;
    bool workFinished() const override;
    int workMovesLeft() const override;

private:
    eng::Sprite* background = nullptr;
    eng::Sprite* board = nullptr;
    eng::Sprite* dough = nullptr;
    eng::Sprite* pin = nullptr;
    eng::Sprite* nextButton = nullptr;
    eng::Sprite* instruction = nullptr;
    eng::ParticleSystem* starBurst = nullptr;
};

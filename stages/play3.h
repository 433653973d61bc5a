// The spreading stage: the player strokes the spoon over the tray of the chosen shape and the
// dough base fades in move by move until it covers the tray; stars, then Next to the oven.
#pragma once

#include <memory>

#include "engine/scene/particles.h"
#include "stages/drag_tool_stage.h"
#include "stages/stage_tuning.h"

class Play3 : public DragToolStage {
public:
    static std::unique_ptr<eng::Scene> createScene();
    static std::unique_ptr<Play3> create();
    bool init() override;

    // The spoon's phase, read as the stage's flags.
    bool spoonHeld() const { return drag_.held(); }
    bool isSpreading() const { return drag_.held(); }
    bool spreadDone() const { return drag_.done(); }
    // The dough fades in move by move: its opacity is how far it is.
    long hintProgress() const override { return spread->opacity() * 2L + spreadDone(); }

protected:
    bool overWorkArea(eng::Vec2 at) const override;
    void workStep() override;
    bool workFinished() const override;
    void settleWork() override;
    int workMovesLeft() const override { return tuning::play3::strokesToCover - spreadCount; }

private:
    eng::Sprite* background = nullptr;
    eng::Sprite* tray = nullptr;
    eng::Sprite* spread = nullptr;
    eng::Sprite* spoon = nullptr;
    eng::Sprite* nextButton = nullptr;
    eng::Sprite* instruction = nullptr;
    eng::ParticleSystem* starBurst = nullptr;
    int spreadCount = 0;
};

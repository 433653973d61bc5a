// The rolling and spreading stages are one stage with different tools: a tool rests on the
// board; a touch on it picks it up with a click; each move drags it (held at its grip from the
// finger) and does one step of work when the finger is over the work area. When the work is
// finished the tool goes back, Next shows and the stars burst; Next then clicks and leads on.
// Lifting the finger early puts the tool back.
#pragma once

#include "common/touch_sounds.h"
#include "engine/scene/particles.h"
#include "stages/stage_layer.h"

// What the stage drags and where, and where the tool is in its work: the tool keeps its own
// phase, the stage reads it (its held, working and done flags are that phase).
struct DragTool {
    enum class Phase {
        Resting,  // on the board, waiting for a touch
        Held,     // in the finger, working
        Done,     // the work is finished; the tool is back and stays there
    };

    eng::Sprite* tool = nullptr;
    eng::Vec2 rest;  // where the tool lies, and goes back to
    eng::Vec2 grip;  // the tool's place from the finger while held
    eng::Sprite* next = nullptr;
    eng::ParticleSystem* burst = nullptr;
    SceneId stage = SceneId::Play2;  // whose way on Next takes
    Phase phase = Phase::Resting;

    bool held() const { return phase == Phase::Held; }
    bool done() const { return phase == Phase::Done; }
};

class DragToolStage : public StageLayer {
public:
    // The hand's move: the tool picked up and stroked over the work area, then Next; none while
    // the tool is held.
    std::optional<HintMove> nextMove() const override;

protected:
    // Registers the three touch handlers below (see StageLayer::setUpInput).
    void setUpDragInput();
    // The stage's work: whether a move at `at` counts, one step of it, whether it is finished,
    // and what the stage itself settles when it is (before the tool goes back).
    virtual bool overWorkArea(eng::Vec2 at) const = 0;
    virtual void workStep() = 0;
    virtual bool workFinished() const = 0;
    virtual void settleWork() {}
    // How many more moves of work finish it (the hand shows them all in one gesture).
    virtual int workMovesLeft() const = 0;
    // With touch sounds on, `file` loops while a move of the tool does work and stops when the
    // tool stops, is put down or has finished.
    void addMotionSound(const char* file);

    DragTool drag_;

private:
    bool touchBegan(eng::Vec2 at);
    void touchMoved(eng::Vec2 at);
    void touchEnded();

    MotionLoop* motionSound_ = nullptr;
};

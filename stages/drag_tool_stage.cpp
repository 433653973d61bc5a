/*
 * Runs a stage where a tool is dragged over a work area, with the phase in drag_ deciding what
 * each touch may do. A touch takes the tool from Resting to Held, moves call the subclass's work
 * hooks, and finished work leads to Done, where Next works. The tool, Next and the burst must be
 * set in drag_ before touches arrive.
 */
#include "stages/drag_tool_stage.h"

#include "asset_names.h"
#include "engine/audio/audio.h"
#include "stages/star_burst.h"

using namespace eng;

void DragToolStage::setUpDragInput() {
    setUpInput([this](Vec2 at) { return touchBegan(at); }, [this](Vec2 at) { touchMoved(at); },
               [this] { touchEnded(); });
}

std::optional<HintMove> DragToolStage::nextMove() const {
    if (drag_.done()) return hint::tapShown(drag_.next);
    if (drag_.held()) return std::nullopt;
    return hint::strokeOver(
        drag_.tool, [this](Vec2 at) { return overWorkArea(at); }, workMovesLeft());
}

void DragToolStage::addMotionSound(const char* file) {
    // Stays null with touch sounds off, hence the tests before each use.
    if (touch_sounds::on()) motionSound_ = addChild(MotionLoop::create(file));
}

bool DragToolStage::touchBegan(Vec2 at) {
    DragTool& d = drag_;
    if (d.tool->boundingBox().containsPoint(at) && d.phase == DragTool::Phase::Resting) {
        Audio::instance().playEffect(asset::m_click_mp3);
        d.phase = DragTool::Phase::Held;
    } else if (d.done() && d.next->boundingBox().containsPoint(at)) {
        Audio::instance().playEffect(asset::m_click_mp3);
        moveOn(d.stage);
    }
    return true;
}

void DragToolStage::touchMoved(Vec2 at) {
    DragTool& d = drag_;
    if (!d.held()) return;
    d.tool->setPosition(at + d.grip);
    if (overWorkArea(at)) {
        workStep();
        if (motionSound_) motionSound_->moved();
    }
    if (workFinished()) {
        if (motionSound_) motionSound_->stop();
        settleWork();
        // Done ends held(), so later moves of this touch do nothing and lifting the finger cannot
        // return the phase to Resting.
        d.phase = DragTool::Phase::Done;
        d.tool->setPosition(d.rest);
        d.next->setVisible(true);
        fireStarBurst(this, d.burst);
    }
}

void DragToolStage::touchEnded() {
    DragTool& d = drag_;
    if (!d.held()) return;
    d.phase = DragTool::Phase::Resting;
    d.tool->setPosition(d.rest);
    if (motionSound_) motionSound_->stop();
}

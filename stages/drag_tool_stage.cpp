#include "stages/drag_tool_stage.h"

#include "engine/audio.h"
#include "stages/star_burst.h"

using namespace eng;

void DragToolStage::setUpDragInput() {
    setUpInput([this](Vec2 at) { return touchBegan(at); }, [this](Vec2 at) { touchMoved(at); },
               [this] { touchEnded(); });
}

bool DragToolStage::touchBegan(Vec2 at) {
    const DragTool& d = drag_;
    if (d.tool->boundingBox().containsPoint(at) && !*d.held && !*d.working && !*d.done) {
        Audio::instance().playEffect("m_click.mp3");
        *d.working = *d.held = true;
    } else if (*d.done && d.next->boundingBox().containsPoint(at)) {
        Audio::instance().playEffect("m_click.mp3");
        moveOn(d.stage);
    }
    return true;
}

void DragToolStage::touchMoved(Vec2 at) {
    const DragTool& d = drag_;
    if (!*d.working) return;
    d.tool->setPosition(at + d.grip);
    if (overWorkArea(at)) workStep();
    if (workFinished()) {
        settleWork();
        *d.working = false;
        *d.done = true;
        d.tool->setPosition(d.rest);
        *d.held = false;
        d.next->setVisible(true);
        fireStarBurst(this, d.burst);
    }
}

void DragToolStage::touchEnded() {
    const DragTool& d = drag_;
    if (!*d.working) return;
    *d.held = *d.working = false;
    d.tool->setPosition(d.rest);
}

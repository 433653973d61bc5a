// Where the design space lies on a screen, for drawing and touches alike: both go through
// fitView, so a touch lands on the thing drawn under it in every fit.
#pragma once

#include <string>

#include "engine/base/geometry.h"

namespace eng {

// How the design space is laid over the screen. Exact: stretched to fill it, x and y apart.
// Keep: one factor for both, centred, the margins filled with the scene continued. Auto: exact
// while the screen's shape is within 10 % of the design's, keep beyond.
enum class Fit { Exact, Keep, Auto };

// The fit's words on the command line and in a page's URL ("exact", "keep", "auto"); false for
// any other.
bool parseFit(const std::string& text, Fit& out);
const char* fitName(Fit fit);

struct ViewFit {
    float scaleX = 1, scaleY = 1;  // screen units per design point
    float left = 0, top = 0;       // the design space's top-left corner on the screen
    float width = 0, height = 0;   // its size on the screen
    float designHeight = 0;

    // Design point (origin bottom-left, y up) to the screen (origin top-left, y down), and back.
    Vec2 toScreen(Vec2 design) const { return {left + design.x * scaleX, top + (designHeight - design.y) * scaleY}; }
    Vec2 toDesign(Vec2 screen) const { return {(screen.x - left) / scaleX, designHeight - (screen.y - top) / scaleY}; }
    // Whether the screen point lies on the design space (its edges included), not in a margin.
    bool covers(Vec2 screen) const {
        return screen.x >= left && screen.x <= left + width && screen.y >= top && screen.y <= top + height;
    }
    bool hasMargins(float screenWidth, float screenHeight) const {
        return left > 0 || top > 0 || left + width < screenWidth || top + height < screenHeight;
    }
};

// Whether the fit keeps the design's shape on this screen (Auto decided by the screen's shape).
bool keepsShape(Size screen, Size design, Fit fit);
// Exact: the design space stretched over the whole screen. Keep: one factor for both axes, the
// largest that fits, centred with the margins' split at a whole screen unit.
ViewFit fitView(Size screen, Size design, Fit fit);

}  // namespace eng

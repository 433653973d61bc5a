/*
 * Turns a screen size, a design size and a fit into scale factors and offsets. fitView starts from
 * separate x and y scales, asks keepsShape whether they must be equal, and if so takes the smaller
 * and centres the result. parseFit and fitName share one set of words.
 */
#include "engine/base/view_fit.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// No one sees a stretch of up to a tenth; beyond it round things turn into eggs.
constexpr float kUnseenStretch = 1.10f;
}  // namespace

bool parseFit(const std::string& text, Fit& out) {
    for (Fit f : {Fit::Exact, Fit::Keep, Fit::Auto})
        if (text == fitName(f)) {
            out = f;
            return true;
        }
    return false;
}

const char* fitName(Fit fit) {
    switch (fit) {
        case Fit::Exact: return "exact";
        case Fit::Keep: return "keep";
        case Fit::Auto: return "auto";
    }
    return "exact";
}

bool keepsShape(Size screen, Size design, Fit fit) {
    if (fit != Fit::Auto) return fit == Fit::Keep;
    if (screen.width <= 0 || screen.height <= 0 || design.width <= 0 || design.height <= 0) return false;
    // Screen 1000x600 over design 400x300: 1.667 / 1.333 = 1.25, above 1.10, so Auto keeps the
    // shape; the reciprocal below covers narrower screens.
    float stretch = (screen.width / screen.height) / (design.width / design.height);
    return std::max(stretch, 1 / stretch) > kUnseenStretch;
}

ViewFit fitView(Size screen, Size design, Fit fit) {
    ViewFit v;
    v.designHeight = design.height;
    if (design.width <= 0 || design.height <= 0) return v;
    v.scaleX = screen.width / design.width;
    v.scaleY = screen.height / design.height;
    v.width = screen.width, v.height = screen.height;
    if (!keepsShape(screen, design, fit)) return v;
    float s = std::min(v.scaleX, v.scaleY);
    // In that example the scales 2.5 and 2 both become 2, the width 800 and left 100.
    v.scaleX = v.scaleY = s;
    v.width = design.width * s, v.height = design.height * s;
    v.left = std::floor((screen.width - v.width) / 2);
    v.top = std::floor((screen.height - v.height) / 2);
    return v;
}

}  // namespace eng

#include "common/hint_moves.h"

#include <algorithm>
#include <cmath>

using eng::Rect;
using eng::Vec2;

HintMove tapOn(const Rect& box) {
    HintMove m;
    // The hand hangs below the box where the screen has room for it, else it reaches down from
    // above; the fingertip is just inside the edge it comes from.
    float inset = box.size.height * 0.18f;
    float y = box.minY() >= hint::kHandRoom ? box.minY() + inset : box.maxY() - inset;
    m.path = {{box.origin.x + box.size.width / 2, y}};
    m.target = box;
    return m;
}

namespace hint {

Rect restBox(const eng::Node* n) {
    eng::Size s = n->contentSize();
    return {n->position().x - s.width / 2, n->position().y - s.height / 2, s.width, s.height};
}

bool grown(const eng::Node* n) {
    return n->isVisible() && n->scaleX() >= 0.999f && n->scaleY() >= 0.999f;
}

Move tapShown(const eng::Node* button) {
    if (!button || !button->isVisible()) return std::nullopt;
    return tapOn(restBox(button));
}

HintMove tapFromAbove(const Rect& box) {
    HintMove m;
    m.path = {{box.origin.x + box.size.width / 2, box.maxY() - box.size.height * 0.18f}};
    m.target = box;
    return m;
}

HintMove tapAt(Vec2 at, float side) {
    // tapOn's point lies 18 % of the box inside the edge the hand comes from.
    const float inset = side * 0.18f;
    Rect below{at.x - side / 2, at.y - inset, side, side};
    if (below.minY() >= kHandRoom) return tapOn(below);
    HintMove m;
    m.path = {at};
    m.target = {at.x - side / 2, at.y + inset - side, side, side};
    return m;
}

Move strokeOver(const eng::Sprite* tool, const std::function<bool(Vec2)>& counts, int moves) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (float y = 8; y < 1096; y += 16)
        for (float x = 8; x < 640; x += 16)
            if (counts({x, y})) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    if (x1 < x0) return std::nullopt;
    HintMove m;
    m.kind = HintMove::Kind::Drag;
    m.target = tool->boundingBox();
    m.path.push_back(tool->position());
    Vec2 centre{(x0 + x1) / 2, (y0 + y1) / 2};
    float half = (x1 - x0) * 0.35f, rise = (y1 - y0) * 0.15f;
    // Steps of about 12 points, as a finger's moves come in.
    auto lineTo = [&m](Vec2 to) {
        Vec2 from = m.path.back();
        int n = std::max(1, int((to - from).length() / 12));
        for (int i = 1; i <= n; ++i) m.path.push_back(from + (to - from) * (float(i) / n));
    };
    lineTo({centre.x - half, centre.y - rise});
    // The finger goes down on the first point; the moves are the others.
    auto working = [&] { return int(std::count_if(m.path.begin() + 1, m.path.end(), counts)); };
    // Whole strokes, there and back, until the work is done (and one at the least).
    for (int i = 0; i == 0 || (working() < moves && i < 1000); ++i) {
        lineTo({centre.x + half, centre.y + (i % 2 ? -rise : rise)});
        lineTo({centre.x - half, centre.y + (i % 2 ? rise : -rise)});
    }
    return m;
}

Move circleOver(const Rect& grab, const Rect& area, int turns) {
    HintMove m;
    m.kind = HintMove::Kind::Drag;
    m.target = grab;
    Vec2 centre{area.origin.x + area.size.width / 2, area.origin.y + area.size.height / 2};
    float rx = area.size.width * 0.3f, ry = area.size.height * 0.3f;
    m.path.push_back({grab.origin.x + grab.size.width / 2, grab.origin.y + grab.size.height / 2});
    for (int i = 0; i <= std::max(1, turns) * kPointsPerTurn; ++i) {
        double a = M_PI / 2 + i * (2 * M_PI / kPointsPerTurn);
        m.path.push_back({centre.x + rx * float(std::cos(a)), centre.y + ry * float(std::sin(a))});
    }
    return m;
}

}  // namespace hint

// Touches and the one-by-one touch listener. A listener that answers true to a touch's beginning
// claims that touch: its moves and its end go to that listener alone.
#pragma once

#include <functional>

#include "engine/base/geometry.h"

namespace eng {

class Touch {
public:
    Touch(int id, Vec2 view) : id_(id), view_(view) {}
    int id() const { return id_; }
    // Pixels of the view, origin top-left, y down.
    Vec2 locationInView() const { return view_; }
    // Design coordinates (the director's conversion of the view location).
    Vec2 location() const;
    void setLocationInView(Vec2 v) { view_ = v; }

private:
    int id_;
    Vec2 view_;
};

class TouchListener {
public:
    std::function<bool(Touch*)> onTouchBegan;
    std::function<void(Touch*)> onTouchMoved;
    std::function<void(Touch*)> onTouchEnded;
    std::function<void(Touch*)> onTouchCancelled;
    bool swallowTouches = true;
    bool enabled = true;
};

}  // namespace eng

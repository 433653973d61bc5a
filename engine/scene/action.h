// Timed actions run on a node, one step per frame. A step that ends mid-frame hands the unused
// time to the next step, so a 0.3 s + 0.3 s sequence ends at 0.6 s whatever the frame length.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/base/geometry.h"

namespace eng {

class Node;

class Action {
public:
    Action();
    Action(const Action&);
    Action& operator=(const Action&) = default;
    virtual ~Action();
    // Called each time the action (re)starts on its target; resets all progress.
    virtual void start(Node* target);
    // Advances by dt seconds. Returns true once finished, with the unused part of dt in leftover.
    virtual bool step(double dt, double& leftover) = 0;
    virtual double duration() const { return 0; }
    // Called when the action is stopped before it finished (blink puts visibility back).
    virtual void interrupt() {}

    Node* target() const { return target_; }
    // True once stopAllActions ran on the target after this action started.
    bool cancelled() const;

protected:
    Node* target_ = nullptr;
    unsigned epoch_ = 0;
};

using ActionPtr = std::unique_ptr<Action>;

// Base of actions that last a given time and map progress 0..1 onto the target.
class IntervalAction : public Action {
public:
    explicit IntervalAction(double duration) : duration_(duration < 0 ? 0 : duration) {}
    void start(Node* target) override;
    bool step(double dt, double& leftover) override;
    double duration() const override { return duration_; }

protected:
    virtual void update(double progress) = 0;
    double duration_;
    double elapsed_ = 0;
};

ActionPtr moveTo(double duration, Vec2 to);
ActionPtr moveBy(double duration, Vec2 delta);
ActionPtr scaleTo(double duration, float scale);
ActionPtr scaleTo(double duration, float scaleX, float scaleY);
ActionPtr rotateTo(double duration, float degrees);
ActionPtr rotateBy(double duration, float degrees);
ActionPtr tintTo(double duration, Color3B color);
ActionPtr blink(double duration, int times);
ActionPtr delay(double duration);
ActionPtr callFunc(std::function<void()> fn);
ActionPtr sequence(std::vector<ActionPtr> steps);
ActionPtr repeat(ActionPtr action, unsigned times);
ActionPtr repeatForever(ActionPtr action);

template <class... A>
ActionPtr sequence(ActionPtr first, A&&... rest) {
    std::vector<ActionPtr> steps;
    steps.push_back(std::move(first));
    (steps.push_back(std::forward<A>(rest)), ...);
    return sequence(std::move(steps));
}

}  // namespace eng

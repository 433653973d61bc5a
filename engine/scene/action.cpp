/*
 * Animates nodes over time: start records the target and usually its current state, then step is
 * called with elapsed time until it returns true. Interval actions turn that time into a fraction
 * from 0 to 1 for update, which writes the node's property; chains run other actions in turn,
 * handing on the time each leaves unused. A chain stops early when the node's action epoch has
 * changed since its start. The concrete classes are local, so other code gets them through the
 * functions at the end, which pass ownership to the caller.
 */
#include "engine/scene/action.h"

#include <algorithm>
#include <cmath>

#include "engine/base/live_counts.h"
#include "engine/scene/node.h"

namespace eng {
namespace {
// Frame steps of 1/60 s do not add up exactly; a microsecond short of the end counts as the end.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

Action::Action() {
    ++liveCounts().actions;
}
// A copy counts as a live action too, since its destructor takes one off the count; left out, the
// count would drift below the truth.
Action::Action(const Action& other) : target_(other.target_), epoch_(other.epoch_) {
    ++liveCounts().actions;
}
Action::~Action() {
    --liveCounts().actions;
}

// Keeps the node's action epoch as it is now, so that cancelled() can tell a later change. A null
// target gets epoch 0 and never counts as cancelled.
void Action::start(Node* target) {
    target_ = target;
    epoch_ = target ? target->actionEpoch() : 0;
}

bool Action::cancelled() const {
    return target_ && target_->actionEpoch() != epoch_;
}

void IntervalAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0;
}

bool IntervalAction::step(double dt, double& leftover) {
    elapsed_ += dt;
    // A zero duration ends here on its first step, before the division below could meet it. The
    // last update gets exactly 1.0, so the property lands on its end value.
    if (elapsed_ + kTimeEpsilon >= duration_) {
        update(1.0);
        // With a duration of 0.5 s and 0.49 s elapsed, a step of 0.03 s leaves 0.02 s over. An end
        // reached a hair early through the tolerance would leave a negative rest, hence the floor
        // of 0.
        leftover = std::max(0.0, elapsed_ - duration_);
        return true;
    }
    update(elapsed_ / duration_);
    leftover = 0;
    return false;
}

namespace {

// Moves add to whatever else moves the node in the same frame: each update applies only the
// change since its last update, so a slide and a shake run side by side.
class MoveByAction : public IntervalAction {
public:
    MoveByAction(double d, Vec2 delta) : IntervalAction(d), delta_(delta) {}
    void start(Node* target) override {
        IntervalAction::start(target);
        start_ = previous_ = target->position();
    }

protected:
    void update(double t) override {
        Vec2 current = target_->position();
        // Shifts the start by whatever others moved the node since the last update. Going 50 from
        // 100, the node is at 110 at t = 0.2; if a shake puts it at 113, the start becomes 103 and
        // t = 0.4 gives 123.
        start_ = start_ + (current - previous_);
        Vec2 next = start_ + delta_ * float(t);
        target_->setPosition(next);
        previous_ = next;
    }
    Vec2 delta_, start_, previous_;
};

class MoveToAction : public MoveByAction {
public:
    MoveToAction(double d, Vec2 to) : MoveByAction(d, {}), to_(to) {}
    void start(Node* target) override {
        MoveByAction::start(target);
        // The distance is known only now, when earlier steps of a sequence have placed the node.
        // Other moves during the run still add up, so the node then ends at the goal plus their
        // shift.
        delta_ = to_ - target->position();
    }

private:
    Vec2 to_;
};

class ScaleToAction : public IntervalAction {
public:
    ScaleToAction(double d, float sx, float sy) : IntervalAction(d), endX_(sx), endY_(sy) {}
    void start(Node* target) override {
        IntervalAction::start(target);
        startX_ = target->scaleX();
        startY_ = target->scaleY();
    }

protected:
    void update(double t) override {
        // Writes absolute values from the start scale, so of two scalings running on one node the
        // later update wins; they do not add up as moves do.
        target_->setScaleX(float(startX_ + (endX_ - startX_) * t));
        target_->setScaleY(float(startY_ + (endY_ - startY_) * t));
    }
    float endX_, endY_, startX_ = 1, startY_ = 1;
};

class RotateToAction : public IntervalAction {
public:
    RotateToAction(double d, float to) : IntervalAction(d), to_(to) {}
    void start(Node* target) override {
        IntervalAction::start(target);
        // Turn the short way round, as a person turning a bottle would.
        start_ = target->rotation();
        start_ = start_ > 0 ? std::fmod(start_, 360.f) : std::fmod(start_, -360.f);
        diff_ = to_ - start_;
        // From 350 to 10 the difference is -340, which becomes 20, so the node turns on to 370 and
        // keeps that value. One correction is enough for goals from -180 to 180; a goal further
        // out may still take the long way.
        if (diff_ > 180) diff_ -= 360;
        if (diff_ < -180) diff_ += 360;
    }

protected:
    void update(double t) override { target_->setRotation(float(start_ + diff_ * t)); }
    float to_, start_ = 0, diff_ = 0;
};

class RotateByAction : public IntervalAction {
public:
    RotateByAction(double d, float by) : IntervalAction(d), by_(by) {}
    void start(Node* target) override {
        IntervalAction::start(target);
        start_ = target->rotation();
    }

protected:
    // The angle is not reduced, so 720 makes two full turns.
    void update(double t) override { target_->setRotation(float(start_ + by_ * t)); }
    float by_, start_ = 0;
};

class TintToAction : public IntervalAction {
public:
    TintToAction(double d, Color3B to) : IntervalAction(d), to_(to) {}
    void start(Node* target) override {
        IntervalAction::start(target);
        from_ = target->color();
    }

protected:
    void update(double t) override {
        auto mix = [t](unsigned char a, unsigned char b) {
            // Rounds to the nearest step: halfway from 10 to 13 is 11.5 and gives 12, where a
            // plain cast would give 11.
            return static_cast<unsigned char>(std::lround(a + (double(b) - a) * t));
        };
        target_->setColor({mix(from_.r, to_.r), mix(from_.g, to_.g), mix(from_.b, to_.b)});
    }
    Color3B to_, from_;
};

class BlinkAction : public IntervalAction {
public:
    BlinkAction(double d, int times) : IntervalAction(d), times_(std::max(1, times)) {}
    void start(Node* target) override {
        IntervalAction::start(target);
        wasVisible_ = target->isVisible();
    }
    // Stopped midway, the node may be in a hidden phase, so its visibility from before the blink
    // is put back.
    void interrupt() override { target_->setVisible(wasVisible_); }

protected:
    void update(double t) override {
        if (t >= 1.0) {
            target_->setVisible(wasVisible_);
            return;
        }
        // Each blink is hidden for its first half and shown for its second. With two blinks a
        // slice is 0.5: t = 0.1 hides, 0.3 shows, 0.6 hides, 0.8 shows. The constructor's minimum
        // of one keeps the divisor above zero.
        double slice = 1.0 / times_;
        target_->setVisible(std::fmod(t, slice) > slice / 2);
    }
    int times_;
    bool wasVisible_ = true;
};

class DelayAction : public IntervalAction {
public:
    using IntervalAction::IntervalAction;

protected:
    void update(double) override {}
};

class CallFuncAction : public Action {
public:
    explicit CallFuncAction(std::function<void()> fn) : fn_(std::move(fn)) {}
    bool step(double dt, double& leftover) override {
        // A call takes no time, so the whole step passes to the next action in the chain.
        leftover = dt;
        if (fn_) fn_();
        return true;
    }

private:
    std::function<void()> fn_;
};

// Runs child actions one after another in one pass, each starting with the time the one before
// it left unused; the sequence and the repeat differ only in which child comes next.
class ChainAction : public Action {
public:
    void start(Node* target) override {
        Action::start(target);
        // The child is started lazily in step, because its start reads the node's state, which
        // earlier children may still change.
        current_ = false;
        restart();
    }
    bool step(double dt, double& leftover) override {
        // One step can finish several children: with 0.25 s, a delay of 0.1 s leaves 0.15 s, a
        // call passes that on, and a following move begins 0.15 s in.
        while (Action* child = currentChild()) {
            if (!current_) {
                child->start(target_);
                current_ = true;
            }
            double rest = 0;
            bool done = child->step(dt, rest);
            // The child may have run a callback that cancelled the node's actions. The chain then
            // reports itself done, so no further child starts.
            if (cancelled()) {
                leftover = 0;
                return true;
            }
            if (!done) {
                leftover = 0;
                return false;
            }
            current_ = false;
            dt = rest;
            if (!advance()) {
                leftover = 0;
                return false;
            }
        }
        leftover = dt;
        return true;
    }
    void interrupt() override {
        // A child that has not been started has saved no state to restore, so it must not be
        // interrupted.
        if (!current_) return;
        if (Action* child = currentChild()) child->interrupt();
    }

protected:
    virtual void restart() = 0;
    // The child to run now, or null when the chain is through.
    virtual Action* currentChild() = 0;
    // Moves past the child that just finished; false ends this frame's pass with the chain running.
    virtual bool advance() = 0;

private:
    bool current_ = false;
};

class SequenceAction : public ChainAction {
public:
    explicit SequenceAction(std::vector<ActionPtr> steps) : steps_(std::move(steps)) {
        // Null steps go first: the sum below reads each step, and a null from currentChild would
        // end the sequence early.
        steps_.erase(std::remove(steps_.begin(), steps_.end(), nullptr), steps_.end());
        for (auto& s : steps_) total_ += s->duration();
    }
    double duration() const override { return total_; }

protected:
    void restart() override { index_ = 0; }
    Action* currentChild() override { return index_ < steps_.size() ? steps_[index_].get() : nullptr; }
    bool advance() override {
        ++index_;
        return true;
    }

private:
    std::vector<ActionPtr> steps_;
    size_t index_ = 0;
    double total_ = 0;
};

// times == 0 repeats forever.
class RepeatAction : public ChainAction {
public:
    RepeatAction(ActionPtr inner, unsigned times) : inner_(std::move(inner)), times_(times) {}
    // An endless repeat reports 0, so it adds nothing to the total of a sequence holding it.
    double duration() const override { return times_ == 0 || !inner_ ? 0 : inner_->duration() * times_; }

protected:
    void restart() override { count_ = 0; }
    Action* currentChild() override { return inner_ && (times_ == 0 || count_ < times_) ? inner_.get() : nullptr; }
    bool advance() override {
        // The count may wrap around in an endless repeat without harm, since currentChild reads it
        // only when times_ is not 0.
        ++count_;
        // An endless repeat of something that takes no time runs once a frame, not forever.
        return !(times_ == 0 && inner_->duration() <= 0);
    }

private:
    ActionPtr inner_;
    unsigned times_;
    unsigned count_ = 0;
};

}  // namespace

ActionPtr moveTo(double d, Vec2 to) {
    return std::make_unique<MoveToAction>(d, to);
}
ActionPtr moveBy(double d, Vec2 delta) {
    return std::make_unique<MoveByAction>(d, delta);
}
ActionPtr scaleTo(double d, float s) {
    return std::make_unique<ScaleToAction>(d, s, s);
}
ActionPtr scaleTo(double d, float sx, float sy) {
    return std::make_unique<ScaleToAction>(d, sx, sy);
}
ActionPtr rotateTo(double d, float degrees) {
    return std::make_unique<RotateToAction>(d, degrees);
}
ActionPtr rotateBy(double d, float degrees) {
    return std::make_unique<RotateByAction>(d, degrees);
}
ActionPtr tintTo(double d, Color3B c) {
    return std::make_unique<TintToAction>(d, c);
}
ActionPtr blink(double d, int times) {
    return std::make_unique<BlinkAction>(d, times);
}
ActionPtr delay(double d) {
    return std::make_unique<DelayAction>(d);
}
ActionPtr callFunc(std::function<void()> fn) {
    return std::make_unique<CallFuncAction>(std::move(fn));
}
ActionPtr sequence(std::vector<ActionPtr> steps) {
    return std::make_unique<SequenceAction>(std::move(steps));
}
ActionPtr repeat(ActionPtr a, unsigned times) {
    // RepeatAction takes 0 as forever, so zero repeats become an empty delay that ends on its
    // first step.
    if (times == 0) return delay(0);
    return std::make_unique<RepeatAction>(std::move(a), times);
}
// Steps placed after this in a sequence are not reached while it runs, as it finishes only when
// cancelled or given a null action.
ActionPtr repeatForever(ActionPtr a) {
    return std::make_unique<RepeatAction>(std::move(a), 0);
}

}  // namespace eng

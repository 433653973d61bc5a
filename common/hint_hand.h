// The showing hand: when a child has done nothing that moves the screen on for a while, a hand
// comes in and plays the next move where it must be made (a tap, or a drag along its path). It
// fades at the next touch and comes back after the next idle spell; it never takes a touch, and
// it is away while the screen says so (the exit dialog) and during a fade. What the move is, and
// what counts as moving on, the screen says through its HintSource.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/scene/node.h"
#include "engine/scene/sprite.h"

struct HintMove {
    enum class Kind { Tap, Drag };
    Kind kind = Kind::Tap;
    // A tap's one point, or a drag's points from the finger going down to its lifting.
    std::vector<eng::Vec2> path;
    // What the move is made on. A tap's hand points at it from outside, the fingertip at the
    // point, so the hand never hides what is to be tapped.
    eng::Rect target;
    bool operator==(const HintMove&) const = default;
};

// A tap a little inside the lower edge of the box (so that a pulsing button still takes it),
// where the hand below it leaves the box in sight.
HintMove tapOn(const eng::Rect& box);

struct HintSource {
    std::function<std::optional<HintMove>()> next;  // the move that would move the screen on now
    std::function<long()> progress;                 // changes whenever the screen moves on
    std::function<bool()> away;                     // true while the hand must not show
};

class HintHand : public eng::Node {
public:
    static constexpr double kIdleSeconds = 6;
    static constexpr double kFadeSeconds = 0.25;
    static std::unique_ptr<HintHand> create(HintSource source);

    void update(double dt) override;
    // The move the hand shows (and has faded in for), if it shows one.
    std::optional<HintMove> shownMove() const;
    // What the screen's progress stands at (tests: a hinted move changes it).
    long progressNow() const { return source_.progress ? source_.progress() : 0; }
    // Where the fingertip is now, and the picture's box (tests: it stays off the target).
    eng::Vec2 fingertip() const { return tip_; }
    eng::Rect handBox() const;

    const char* kind() const override { return "hint"; }
    void dumpFields(nlohmann::json& out) const override;

private:
    explicit HintHand(HintSource source);
    void place(double t);
    void hide();

    enum class Phase { Waiting, Showing, Fading };
    HintSource source_;
    eng::Sprite* hand_ = nullptr;
    Phase phase_ = Phase::Waiting;
    double idle_ = 0, t_ = 0, fade_ = 0;
    long progress_ = 0;
    bool touched_ = false;
    HintMove move_;
    eng::Vec2 tip_;
};

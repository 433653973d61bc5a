// The moves the showing hand can teach, and the screens that teach them: each screen answers its
// own next move from its own state, layout and touch rules (HintedScreen), so that a hint is always
// a move that moves that screen on now. The builders turn a screen's pictures and rules into moves.
#pragma once

#include <functional>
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

// A screen's side of the hand. Every screen with moves to teach implements it beside its state.
class HintedScreen {
public:
    virtual ~HintedScreen() = default;
    // The move that would move the screen on now; none while nothing is to be done (an
    // animation under way, the screen leaving).
    virtual std::optional<HintMove> nextMove() const = 0;
    // Changes whenever the screen moves on.
    virtual long hintProgress() const = 0;
    // True while the hand must not show (the exit dialog).
    virtual bool hintAway() const { return false; }
};

// A tap a little inside the lower edge of the box (so that a pulsing button still takes it),
// where the hand below it leaves the box in sight.
HintMove tapOn(const eng::Rect& box);

namespace hint {

// "c_hand.png" needs this much room below its fingertip.
constexpr float kHandRoom = 150;

using Move = std::optional<HintMove>;

// A picture's box at scale 1 where it stands: what a pulsing button covers on average, so a tap
// a little inside its lower edge lands whatever the pulse.
eng::Rect restBox(const eng::Node* n);
// Shown and grown to its full size (a button that grows in is not yet there to be tapped).
bool grown(const eng::Node* n);
// A tap on a button while it shows (a stage's Next), else none.
Move tapShown(const eng::Node* button);
// A tap a little inside the upper edge of the box, the hand reaching down from above: for a
// button with others below it, which a hand hanging below would cover.
HintMove tapFromAbove(const eng::Rect& box);
// A tap at exactly `at`, on a square target of `side` around it, the hand below it where the
// screen has room, else above.
HintMove tapAt(eng::Vec2 at, float side);
// A drag that picks the tool up where it lies and strokes back and forth over the part of the
// screen where `counts` says a move does work, until at least `moves` of its points do (the whole
// gesture the work still needs). None when no point counts.
Move strokeOver(const eng::Sprite* tool, const std::function<bool(eng::Vec2)>& counts, int moves);
// The mixer's circling: picked up at `grab`, `turns` turns round `area`.
Move circleOver(const eng::Rect& grab, const eng::Rect& area, int turns);
// Points a finger's move gives on one turn of circleOver.
constexpr int kPointsPerTurn = 24;

}  // namespace hint

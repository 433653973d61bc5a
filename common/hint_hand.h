// The showing hand: when a child has done nothing that moves the screen on for a while, a hand
// comes in and plays the next move where it must be made (a tap, or a drag along its path). It
// fades at the next touch and comes back after the next idle spell; it never takes a touch, and
// it is away while the screen says so (the exit dialog) and during a fade. What the move is, and
// what counts as moving on, the screen says itself (HintedScreen).
#pragma once

#include <memory>
#include <optional>

#include "common/hint_moves.h"
#include "engine/scene/layer.h"

class HintHand : public eng::Node {
public:
    static constexpr double kIdleSeconds = 6;
    static constexpr double kFadeSeconds = 0.25;
    static std::unique_ptr<HintHand> create(const HintedScreen& screen);

    void update(double dt) override;
    // The move the hand shows (and has faded in for), if it shows one.
    std::optional<HintMove> shownMove() const;
    // What the screen's progress stands at (tests: a hinted move changes it).
    long progressNow() const { return screen_.hintProgress(); }
    // Where the fingertip is now, and the picture's box (tests: it stays off the target).
    eng::Vec2 fingertip() const { return tip_; }
    eng::Rect handBox() const;

    const char* kind() const override { return "hint"; }
    void dumpFields(nlohmann::json& out) const override;

private:
    explicit HintHand(const HintedScreen& screen);
    void place(double t);
    void hide();

    enum class Phase { Waiting, Showing, Fading };
    const HintedScreen& screen_;  // a layer of the same scene, which outlives nothing of it
    eng::Sprite* hand_ = nullptr;
    Phase phase_ = Phase::Waiting;
    double idle_ = 0, t_ = 0, fade_ = 0;
    long progress_ = 0;
    bool touched_ = false;
    HintMove move_;
    eng::Vec2 tip_;
};

// Adds the hand above everything of a scene whose screen teaches moves (its first layer that is a
// HintedScreen); nothing on screens without moves to teach (the splash and the loading screen).
void addHintHand(eng::Scene& scene);
// The scene's hand, if it has one.
HintHand* hintHandOf(eng::Scene& scene);

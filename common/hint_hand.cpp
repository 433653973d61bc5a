#include "common/hint_hand.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "asset_names.h"
#include "engine/scene/director.h"
#include "engine/scene/touch.h"

using namespace eng;

namespace {

// "c_hand.png": the fingertip's place in the picture, as an anchor (from the bottom left).
constexpr Vec2 kTipAnchor{0.32f, 0.98f};
// A tap: the finger comes down on the point and lifts again, once a period.
constexpr double kTapPeriod = 1.2;
constexpr float kTapLift = 18;
// A drag: a press at its start, the path at this speed, a rest at its end.
constexpr double kPress = 0.35, kRest = 0.5;
constexpr float kDragSpeed = 420;  // points a second

float pathLength(const std::vector<Vec2>& p) {
    float n = 0;
    for (size_t i = 1; i < p.size(); ++i) n += (p[i] - p[i - 1]).length();
    return n;
}

// The point `along` points down the path.
Vec2 alongPath(const std::vector<Vec2>& p, float along) {
    for (size_t i = 1; i < p.size(); ++i) {
        float step = (p[i] - p[i - 1]).length();
        if (along <= step && step > 0) return p[i - 1] + (p[i] - p[i - 1]) * (along / step);
        along -= step;
    }
    return p.back();
}

}  // namespace

HintHand::HintHand(const HintedScreen& screen) : screen_(screen) {}

std::unique_ptr<HintHand> HintHand::create(const HintedScreen& screen) {
    std::unique_ptr<HintHand> hint(new HintHand(screen));
    auto hand = Sprite::create(asset::c_hand_png);
    hand->setAnchorPoint(kTipAnchor);
    hand->setVisible(false);
    hint->hand_ = hint->addChild(std::move(hand));
    hint->progress_ = screen.hintProgress();
    // Asked first (the hand lies above the screen) and never claims: the touch goes on to the
    // screen as if the hand were not there.
    auto listener = std::make_shared<TouchListener>();
    HintHand* self = hint.get();
    listener->onTouchBegan = [self](Touch*) {
        self->touched_ = true;
        return false;
    };
    hint->setTouchListener(listener);
    return hint;
}

void HintHand::hide() {
    phase_ = Phase::Waiting;
    hand_->setVisible(false);
}

Rect HintHand::handBox() const {
    return hand_->isVisible() ? hand_->boundingBox() : Rect();
}

std::optional<HintMove> HintHand::shownMove() const {
    if (phase_ != Phase::Showing) return std::nullopt;
    return move_;
}

void HintHand::place(double t) {
    Vec2 tip;
    float lift = 0;
    if (move_.kind == HintMove::Kind::Tap) {
        double k = std::fmod(t, kTapPeriod) / kTapPeriod;  // down at the middle of each period
        lift = kTapLift * float(std::abs(std::cos(k * M_PI)));
        tip = move_.path.front();
    } else {
        float length = pathLength(move_.path);
        double travel = length / kDragSpeed, loop = kPress + travel + kRest;
        double k = std::fmod(t, loop);
        lift = k < kPress ? kTapLift * float(1 - k / kPress) : 0;
        tip = alongPath(move_.path, float(std::clamp((k - kPress) / travel, 0.0, 1.0)) * length);
    }
    // Upright below the point, or turned over above it: a tap's hand away from its target, a
    // drag's where the screen ends below.
    bool upright = move_.kind == HintMove::Kind::Tap ? tip.y <= move_.target.origin.y + move_.target.size.height / 2
                                                     : tip.y >= hint::kHandRoom;
    hand_->setRotation(upright ? 0 : 180);
    tip_ = tip;
    hand_->setPosition({tip.x, tip.y + (upright ? -lift : lift)});
    // In at the start of a showing, then full.
    hand_->setOpacity(int(255 * std::min(1.0, t / kFadeSeconds)));
    hand_->setVisible(true);
}

void HintHand::update(double dt) {
    long progress = screen_.hintProgress();
    bool touched = touched_;
    touched_ = false;
    if (screen_.hintAway() || Director::instance().isTransitioning()) {
        hide();
        idle_ = 0;
        progress_ = progress;
        return;
    }
    if (progress != progress_ || touched) {
        progress_ = progress;
        idle_ = 0;
        if (phase_ == Phase::Showing) phase_ = Phase::Fading, fade_ = 0;
    }
    switch (phase_) {
        case Phase::Waiting:
            idle_ += dt;
            if (idle_ >= kIdleSeconds) {
                if (auto move = screen_.nextMove(); move && !move->path.empty()) {
                    move_ = *move;
                    phase_ = Phase::Showing;
                    t_ = 0;
                    place(t_);
                }
            }
            break;
        case Phase::Showing: {
            // The screen may have moved on in a way its progress does not count: follow it.
            auto move = screen_.nextMove();
            if (!move || move->path.empty()) {
                phase_ = Phase::Fading, fade_ = 0;
                break;
            }
            if (!(*move == move_)) move_ = *move, t_ = 0;
            t_ += dt;
            place(t_);
            break;
        }
        case Phase::Fading:
            fade_ += dt;
            if (fade_ >= kFadeSeconds) {
                hide();
            } else {
                hand_->setOpacity(int(255 * (1 - fade_ / kFadeSeconds)));
            }
            break;
    }
}

void HintHand::dumpFields(nlohmann::json& out) const {
    auto move = shownMove();
    out["showing"] = move.has_value();
    if (!move) return;
    out["gesture"] = move->kind == HintMove::Kind::Tap ? "tap" : "drag";
    nlohmann::json path = nlohmann::json::array();
    for (Vec2 p : move->path) path.push_back({p.x, p.y});
    out["path"] = path;
}

namespace {
// Above the screen's own layer and its exit dialog.
constexpr int kHandZ = 1000;
}  // namespace

void addHintHand(Scene& scene) {
    for (auto& child : scene.children())
        if (auto* screen = dynamic_cast<const HintedScreen*>(child.get())) {
            scene.addChild(HintHand::create(*screen), kHandZ);
            return;
        }
}

HintHand* hintHandOf(Scene& scene) {
    for (auto& child : scene.children())
        if (auto* hand = dynamic_cast<HintHand*>(child.get())) return hand;
    return nullptr;
}

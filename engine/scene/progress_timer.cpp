/*
 * Draws the part of a sprite's picture that a percentage uncovers, and animates that percentage.
 * setPercentage() holds it within 0 to 100, visibleRect() turns it into a rectangle, and draw()
 * maps that onto the picture. The action from progressTo() goes through the same setter.
 */
#include "engine/scene/progress_timer.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/render/renderer.h"

namespace eng {

std::unique_ptr<ProgressTimer> ProgressTimer::create(std::unique_ptr<Sprite> sprite) {
    auto p = std::make_unique<ProgressTimer>();
    if (sprite) p->setContentSize(sprite->contentSize());
    p->sprite_ = std::move(sprite);
    return p;
}

void ProgressTimer::setPercentage(float p) {
    percentage_ = std::clamp(p, 0.f, 100.f);
}

Rect ProgressTimer::visibleRect() const {
    Size s = contentSize();
    float k = percentage_ / 100.f;
    // Along each axis the shown fraction grows with the rate; the midpoint says where it grows from.
    float fx = (1 - rate_.x) + k * rate_.x, fy = (1 - rate_.y) + k * rate_.y;
    // At 25 per cent, rate (1, 0), midpoint (0, 0) and size 200 x 40 this gives x 0, width 50 and
    // full height; midpoint x 1 would put x at 150.
    float x0 = midpoint_.x * (1 - fx), y0 = midpoint_.y * (1 - fy);
    return {x0 * s.width, y0 * s.height, fx * s.width, fy * s.height};
}

void ProgressTimer::draw(RenderContext& ctx, const Affine& world, float opacity) {
    if (!sprite_ || !sprite_->texture()) return;
    Rect r = visibleRect();
    // Also keeps a zero content size out of the divisions below.
    if (r.size.width <= 0 || r.size.height <= 0) return;
    Size s = contentSize();
    const Texture& t = *sprite_->texture();
    // Local y runs up, picture rows run down.
    float px = t.width() / s.width, py = t.height() / s.height;
    // For a size 40 high and a picture 80 high, a bar filled up to y 20 starts at picture row 40,
    // the lower half.
    Rect src(r.minX() * px, (s.height - r.maxY()) * py, r.size.width * px, r.size.height * py);
    ctx.drawTexture(*sprite_->texture(), src, world, r, sprite_->color(), opacity);
}

void ProgressTimer::dumpFields(nlohmann::json& out) const {
    out["percent"] = percentage_;
}

namespace {
class ProgressToAction : public IntervalAction {
public:
    ProgressToAction(double d, float to) : IntervalAction(d), to_(to) {}
    void start(Node* target) override {
        IntervalAction::start(target);
        auto* p = dynamic_cast<ProgressTimer*>(target);
        // Read at start, not at construction, so the run begins from whatever the bar shows by
        // then.
        from_ = p ? p->percentage() : 0;
    }

protected:
    void update(double t) override {
        // From 20 to 80, t 0.5 gives 50. Any other kind of node is left alone.
        if (auto* p = dynamic_cast<ProgressTimer*>(target_)) p->setPercentage(float(from_ + (to_ - from_) * t));
    }
    float to_, from_ = 0;
};
}  // namespace

ActionPtr progressTo(double d, float to) {
    return std::make_unique<ProgressToAction>(d, to);
}

}  // namespace eng

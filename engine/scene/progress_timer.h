// A bar-type progress indicator over a picture. With midpoint (0, 0) and change rate (1, 0) it
// shows the left `percentage` per cent of the picture's width, growing to the right.
#pragma once

#include <memory>

#include "engine/scene/sprite.h"

namespace eng {

class ProgressTimer : public Node {
public:
    static std::unique_ptr<ProgressTimer> create(std::unique_ptr<Sprite> sprite);

    void setMidpoint(Vec2 m) { midpoint_ = m; }
    void setBarChangeRate(Vec2 r) { rate_ = r; }
    void setPercentage(float p);
    float percentage() const { return percentage_; }
    Sprite* sprite() const { return sprite_.get(); }
    // The shown part, in the node's own space (origin bottom-left of the picture).
    Rect visibleRect() const;

    void draw(RenderContext& ctx, const Affine& world, float opacity) override;
    const char* kind() const override { return "progress"; }
    void textures(std::vector<std::shared_ptr<Texture>>& out) const override {
        if (sprite_) sprite_->textures(out);
    }
    std::string assetName() const override { return sprite_ ? sprite_->assetName() : std::string(); }
    void dumpFields(nlohmann::json& out) const override;

private:
    std::unique_ptr<Sprite> sprite_;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1, 1};
    float percentage_ = 0;
};

// Runs a progress bar from its current percentage to `to` over the duration.
ActionPtr progressTo(double duration, float to);

}  // namespace eng

// A picture in the scene graph. Its content size is the picture's size in design points.
#pragma once

#include <memory>
#include <string>

#include "engine/assets/texture.h"
#include "engine/scene/node.h"

namespace eng {

class Sprite : public Node {
public:
    // Loads the file through the texture cache; a missing file shows the placeholder.
    static std::unique_ptr<Sprite> create(const std::string& file);
    static std::unique_ptr<Sprite> createWithTexture(std::shared_ptr<Texture> texture);

    // Shows the whole of the given picture; the content size is left as it is.
    void setTexture(std::shared_ptr<Texture> texture);
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    // Part of the picture to show, in the picture's pixels (origin top-left).
    void setTextureRect(const Rect& pixels);
    const Rect& textureRect() const { return textureRect_; }

    void draw(RenderContext& ctx, const Affine& world, float opacity) override;
    void textures(std::vector<std::shared_ptr<Texture>>& out) const override;
    const char* kind() const override { return "sprite"; }
    std::string assetName() const override { return texture_ ? texture_->name() : std::string(); }

private:
    std::shared_ptr<Texture> texture_;
    Rect textureRect_;
};

}  // namespace eng

/*
 * Draws a chosen rectangle of a shared picture over the node's content size. The rectangle is in
 * picture pixels and the size in design points, so either can change without the other.
 */
#include "engine/scene/sprite.h"

#include "engine/render/renderer.h"

namespace eng {

std::unique_ptr<Sprite> Sprite::create(const std::string& file) {
    return createWithTexture(TextureCache::instance().addImage(file));
}

std::unique_ptr<Sprite> Sprite::createWithTexture(std::shared_ptr<Texture> texture) {
    auto s = std::make_unique<Sprite>();
    // Read before the pointer is moved away; a null picture leaves the node's own default size.
    if (texture) s->setContentSize(texture->size());
    s->setTexture(std::move(texture));
    return s;
}

void Sprite::setTexture(std::shared_ptr<Texture> texture) {
    texture_ = std::move(texture);
    // Choosing a part has to come after this call, which goes back to the whole picture.
    textureRect_ = texture_ ? Rect(0, 0, float(texture_->width()), float(texture_->height())) : Rect();
}

void Sprite::setTextureRect(const Rect& pixels) {
    textureRect_ = pixels;
}

void Sprite::textures(std::vector<std::shared_ptr<Texture>>& out) const {
    if (texture_) out.push_back(texture_);
}

void Sprite::draw(RenderContext& ctx, const Affine& world, float opacity) {
    if (!texture_) return;
    Size cs = contentSize();
    ctx.drawTexture(*texture_, textureRect_, world, {0, 0, cs.width, cs.height}, color(), opacity);
}

}  // namespace eng

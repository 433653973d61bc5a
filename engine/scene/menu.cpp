/*
 * Follows one finger across a menu's items and fires the call-back of the item it is lifted from.
 * A touch's start picks an item, moves pick again as the finger slides, and the end compares the
 * item under the finger with the one picked. The four touch handlers share activeTouch_, which is
 * -1 while the menu is idle, and selected_, which is null while the finger is off the items. Item
 * pictures come from the texture cache or are handed in ready.
 */
#include "engine/scene/menu.h"

#include "engine/scene/director.h"
#include "engine/scene/touch.h"

namespace eng {

std::unique_ptr<MenuItemImage> MenuItemImage::create(const std::string& normal, const std::string& pressed,
                                                     Callback callback) {
    auto& cache = TextureCache::instance();
    auto normalTexture = cache.addImage(normal);
    return createWithTextures(normalTexture, pressed.empty() ? normalTexture : cache.addImage(pressed),
                              std::move(callback));
}

std::unique_ptr<MenuItemImage> MenuItemImage::createWithTextures(std::shared_ptr<Texture> normal,
                                                                 std::shared_ptr<Texture> pressed, Callback callback) {
    auto item = std::make_unique<MenuItemImage>();
    item->normal_ = std::move(normal);
    // The fallback reads the item's own field, because the parameter named normal was moved from
    // just above.
    item->pressed_ = pressed ? std::move(pressed) : item->normal_;
    item->callback_ = std::move(callback);
    if (item->normal_) item->setContentSize(item->normal_->size());
    item->setTexture(item->normal_);
    return item;
}

void MenuItemImage::setSelected(bool selected) {
    selected_ = selected;
    // The pressed picture is drawn over the item's box; the box itself stays that of the normal one.
    setTexture(selected ? pressed_ : normal_);
}

void MenuItemImage::textures(std::vector<std::shared_ptr<Texture>>& out) const {
    if (normal_) out.push_back(normal_);
    // An item without a picture of its own for the pressed state holds the same texture twice; it
    // is listed once.
    if (pressed_ && pressed_ != normal_) out.push_back(pressed_);
}

void MenuItemImage::activate() {
    if (enabled_ && callback_) callback_(this);
}

std::unique_ptr<Menu> Menu::create(std::vector<std::unique_ptr<MenuItemImage>> items) {
    auto menu = std::make_unique<Menu>();
    for (auto& item : items) menu->addChild(std::move(item), 0);
    return menu;
}

Menu::Menu() {
    setAnchorPoint({0, 0});
    setContentSize(Director::instance().designSize());
    auto listener = std::make_shared<TouchListener>();
    listener->onTouchBegan = [this](Touch* t) {
        // The director asks hidden nodes' listeners too, so the menu checks its own visibility and
        // its parents' here.
        if (activeTouch_ >= 0 || !isVisibleInTree()) return false;
        selected_ = itemAt(t->location());
        if (!selected_) return false;
        selected_->setSelected(true);
        activeTouch_ = t->id();
        return true;
    };
    listener->onTouchMoved = [this](Touch* t) {
        if (t->id() != activeTouch_) return;
        MenuItemImage* now = itemAt(t->location());
        if (now == selected_) return;
        if (selected_) selected_->setSelected(false);
        selected_ = now;
        if (selected_) selected_->setSelected(true);
    };
    listener->onTouchEnded = [this](Touch* t) {
        if (t->id() != activeTouch_) return;
        // Both fields are cleared before the call-back runs, so the menu is already idle if the
        // call-back hides it or changes the scene.
        activeTouch_ = -1;
        MenuItemImage* item = selected_;
        selected_ = nullptr;
        if (!item) return;
        item->setSelected(false);
        // A menu hidden while the finger rested on it (the exit overlay closed by Back) does nothing.
        if (isVisibleInTree() && itemAt(t->location()) == item) item->activate();
    };
    listener->onTouchCancelled = [this](Touch* t) {
        if (t->id() != activeTouch_) return;
        activeTouch_ = -1;
        if (selected_) selected_->setSelected(false);
        selected_ = nullptr;
    };
    setTouchListener(listener);
}

MenuItemImage* Menu::itemAt(Vec2 world) const {
    // Items' bounding boxes are in their parent's space, which is this menu's own, so one
    // conversion serves them all.
    Vec2 local = convertToNodeSpace(world);
    auto& kids = children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* item = dynamic_cast<MenuItemImage*>(it->get());
        if (item && item->isVisible() && item->isEnabled() && item->hit(local)) return item;
    }
    return nullptr;
}

}  // namespace eng

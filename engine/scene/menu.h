// Image menu items (a normal and a pressed picture and a call-back) and the menu that holds them.
// A menu claims a touch only when it begins on one of its visible items; the item's call-back
// fires when the touch ends on that same item. Items are tested topmost first.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/sprite.h"

namespace eng {

class MenuItemImage : public Sprite {
public:
    using Callback = std::function<void(Node* sender)>;
    static std::unique_ptr<MenuItemImage> create(const std::string& normal, const std::string& pressed,
                                                 Callback callback);
    static std::unique_ptr<MenuItemImage> createWithTextures(std::shared_ptr<Texture> normal,
                                                             std::shared_ptr<Texture> pressed, Callback callback);

    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    void activate();
    // True when the point (in the menu's space) lies on the item.
    bool hit(Vec2 pointInParent) const { return boundingBox().containsPoint(pointInParent); }

    const char* kind() const override { return "menu_item"; }
    void textures(std::vector<std::shared_ptr<Texture>>& out) const override;

private:
    std::shared_ptr<Texture> normal_, pressed_;
    Callback callback_;
    bool selected_ = false;
    bool enabled_ = true;
};

class Menu : public Node {
public:
    // Items are added in order at z-order 0; the menu sits at the origin of its parent.
    static std::unique_ptr<Menu> create(std::vector<std::unique_ptr<MenuItemImage>> items);
    Menu();
    const char* kind() const override { return "menu"; }

private:
    MenuItemImage* itemAt(Vec2 world) const;
    MenuItemImage* selected_ = nullptr;
    // A menu follows one touch at a time; other fingers pass through to what lies beneath.
    int activeTouch_ = -1;
};

}  // namespace eng

// The scene-graph node: transform, colour, visibility, children in draw order, actions and touch.
// The graph owns its nodes; game code keeps plain pointers to them. Removal during a frame is
// deferred to the end of the frame, so a call-back may remove the node that is running it.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/scene/action.h"

namespace eng {

class RenderContext;
class TouchListener;
class Texture;

class Node {
public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    static std::unique_ptr<Node> create() { return std::make_unique<Node>(); }

    // Adds a child at the given z-order and returns it. Equal z-orders draw in the order added.
    // A child that would close a loop (this node itself, or a node this one lies inside) is
    // refused: null comes back, and the refused node is destroyed at the end of the frame, like a
    // removed one, so nothing running in this pass is freed under it. So is null, and a node that
    // already has a parent, which stays where it is.
    template <class T>
    T* addChild(std::unique_ptr<T> child, int z = 0) {
        return static_cast<T*>(addChildNode(std::unique_ptr<Node>(std::move(child)), z));
    }
    Node* addChildNode(std::unique_ptr<Node> child, int z);
    // Detaches the node, stops its actions and destroys it at the end of the frame.
    void removeFromParent();
    void removeAllChildren();
    Node* parent() const { return parent_; }
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }

    Vec2 position() const { return position_; }
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition({x, y}); }
    Vec2 anchorPoint() const { return anchor_; }
    void setAnchorPoint(Vec2 a);
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    void setScale(float s) { setScaleX(s), setScaleY(s); }
    void setScaleX(float s);
    void setScaleY(float s);
    float rotation() const { return rotation_; }
    void setRotation(float degrees);
    unsigned char opacity() const { return opacity_; }
    void setOpacity(int opacity);
    Color3B color() const { return color_; }
    void setColor(Color3B c) { color_ = c; }
    bool isVisible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    int localZOrder() const { return z_; }
    void setLocalZOrder(int z);
    Size contentSize() const { return contentSize_; }
    void setContentSize(Size s);
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    // Local space (origin at the bottom-left of the content) to the parent's space.
    const Affine& nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    Vec2 convertToNodeSpace(Vec2 world) const;
    // The node's content box in its parent's space; follows scale and rotation.
    Rect boundingBox() const;
    // True when this node and every ancestor are visible.
    bool isVisibleInTree() const;

    Action* runAction(ActionPtr action);
    void stopAllActions();
    size_t numberOfRunningActions() const;
    unsigned actionEpoch() const { return actionEpoch_; }

    // The engine's per-frame pass: actions, then update(), then the children (as a snapshot).
    void tick(double dt);
    virtual void update(double) {}

    virtual void draw(RenderContext&, const Affine& /*world*/, float /*opacity*/) {}
    // The pictures this node may draw, so they can be decoded before it is first drawn.
    virtual void textures(std::vector<std::shared_ptr<Texture>>& /*out*/) const {}
    void visit(RenderContext& ctx, const Affine& parentWorld, float parentOpacity);
    // The draw order of one level: `child` for each child below z-order 0, then `self`, then
    // `child` for the other children. Drawing and the touch order both follow it.
    template <class Child, class Self>
    void inDrawOrder(Child&& child, Self&& self) const {
        size_t i = 0;
        for (; i < children_.size() && children_[i]->localZOrder() < 0; ++i) child(children_[i].get());
        self();
        for (; i < children_.size(); ++i) child(children_[i].get());
    }

    void setTouchListener(std::shared_ptr<TouchListener> listener);
    const std::shared_ptr<TouchListener>& touchListener() const { return touch_; }

    // What the trace's dump shows.
    virtual const char* kind() const { return "node"; }
    virtual std::string assetName() const { return {}; }
    virtual void dumpFields(nlohmann::json&) const {}
    void dump(nlohmann::json& out) const;

    // Ends the frame: nodes removed during it are destroyed here.
    static void collectGarbage();

private:
    void sortChildren();
    void cancelActionsInTree();

    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    Vec2 position_;
    Vec2 anchor_{0.5f, 0.5f};
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    unsigned char opacity_ = 255;
    Color3B color_;
    bool visible_ = true;
    int z_ = 0;
    unsigned long arrival_ = 0;
    unsigned long bornInPass_ = 0;
    Size contentSize_;
    int tag_ = -1;
    std::string name_;

    mutable Affine transform_;
    mutable bool transformDirty_ = true;

    std::vector<ActionPtr> actions_;
    std::vector<ActionPtr> pendingActions_;
    std::vector<ActionPtr> retiredActions_;
    bool inActionPass_ = false;
    unsigned actionEpoch_ = 0;

    std::shared_ptr<TouchListener> touch_;
};

}  // namespace eng

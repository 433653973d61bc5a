/*
 * Keeps the scene graph: parents own their children, sorted in draw order, and each node caches
 * its local transform and runs its own actions. A frame goes through tick, which steps a node's
 * actions, calls update and then goes down to the children; visit later multiplies transforms and
 * opacity down the same tree. Removed nodes are detached at once but parked in a shared graveyard,
 * so code running inside one can finish. They are destroyed by collectGarbage, which must
 * therefore run outside any pass.
 */
#include "engine/scene/node.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/base/live_counts.h"
#include "engine/scene/touch.h"

namespace eng {
namespace {
// Numbers children in the order they are added, to settle ties between equal z-orders.
unsigned long nextArrival = 0;
// Frame passes: a node added while a pass runs is left out of that pass.
unsigned long passCounter = 0;
// tick recurses into children, so only the outermost call, at depth 0, opens a new pass.
int passDepth = 0;
std::vector<std::unique_ptr<Node>>& graveyard() {
    static std::vector<std::unique_ptr<Node>> nodes;
    return nodes;
}
float round4(float v) {
    return std::round(v * 1e4f) / 1e4f;
}
}  // namespace

// All four corners are mapped because a rotation can make any of them the extreme one: a 2 x 1
// rectangle turned by 90 degrees gets a 1 x 2 box.
Rect Affine::applyToRect(const Rect& r) const {
    Vec2 p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}), apply({r.minX(), r.maxY()}),
                 apply({r.maxX(), r.maxY()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Node::Node() {
    ++liveCounts().nodes;
}
Node::~Node() {
    --liveCounts().nodes;
}

Node* Node::addChildNode(std::unique_ptr<Node> child, int z) {
    if (!child) return nullptr;
    if (child->parent_) {
        // A node lives in one place only, and its parent owns it: the pointer handed in is not
        // its owner, so it must not free it either.
        (void)child.release();
        return nullptr;
    }
    // Adding a node beneath itself or its own descendant would make a ring of owners. Such a child
    // is an ancestor that holds this node, so it is parked rather than destroyed while this method
    // runs.
    for (const Node* n = this; n; n = n->parent_) {
        if (n == child.get()) {
            graveyard().push_back(std::move(child));
            return nullptr;
        }
    }
    Node* raw = child.get();
    raw->parent_ = this;
    raw->z_ = z;
    raw->arrival_ = ++nextArrival;
    // The counter is at least 1 during a pass, so 0 marks a node that no pass has to skip.
    raw->bornInPass_ = passDepth > 0 ? passCounter : 0;
    // Keep children sorted by (z, arrival): insert after the last child with z <= the new one.
    auto at = std::upper_bound(children_.begin(), children_.end(), z,
                               [](int zz, const std::unique_ptr<Node>& c) { return zz < c->z_; });
    children_.insert(at, std::move(child));
    return raw;
}

void Node::removeFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& c) { return c.get() == this; });
    if (it == siblings.end()) return;
    // Actions are stopped while the subtree is still attached, so interrupt can restore what an
    // action changed.
    cancelActionsInTree();
    // Ownership is taken out first, so erase drops only an empty pointer and the node outlives a
    // call made from its own code.
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    graveyard().push_back(std::move(self));
}

void Node::removeAllChildren() {
    while (!children_.empty()) children_.back()->removeFromParent();
}

void Node::cancelActionsInTree() {
    stopAllActions();
    for (auto& c : children_) c->cancelActionsInTree();
}

void Node::collectGarbage() {
    // Destroying a node may remove further nodes; keep going until nothing is left.
    while (!graveyard().empty()) {
        // The batch is moved to a local vector because a destructor may park more nodes; they land
        // in the emptied graveyard and are taken by the next round, instead of growing a vector
        // that is being cleared.
        auto nodes = std::move(graveyard());
        graveyard().clear();
        nodes.clear();
    }
}

void Node::setPosition(Vec2 p) {
    position_ = p;
    transformDirty_ = true;
}
void Node::setAnchorPoint(Vec2 a) {
    anchor_ = a;
    transformDirty_ = true;
}
void Node::setScaleX(float s) {
    scaleX_ = s;
    transformDirty_ = true;
}
void Node::setScaleY(float s) {
    scaleY_ = s;
    transformDirty_ = true;
}
void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformDirty_ = true;
}
void Node::setContentSize(Size s) {
    contentSize_ = s;
    transformDirty_ = true;
}
void Node::setOpacity(int o) {
    opacity_ = static_cast<unsigned char>(std::clamp(o, 0, 255));
}

void Node::setLocalZOrder(int z) {
    if (z == z_) return;
    z_ = z;
    // The arrival number stays as it was: if A was added before B at the same z, raising A and
    // putting it back places it before B again.
    if (parent_) parent_->sortChildren();
}

void Node::sortChildren() {
    std::stable_sort(children_.begin(), children_.end(),
                     [](auto& a, auto& b) { return a->z_ != b->z_ ? a->z_ < b->z_ : a->arrival_ < b->arrival_; });
}

// Only the local transform is cached, so moving a parent leaves its children's caches valid. Every
// setter of an input must set transformDirty_, or the old matrix stays in use.
const Affine& Node::nodeToParentTransform() const {
    if (transformDirty_) {
        // translate(position) * rotate(clockwise) * scale * translate(-anchor in points)
        float rad = -rotation_ * float(M_PI) / 180.f;
        float cs = std::cos(rad), sn = std::sin(rad);
        float ax = anchor_.x * contentSize_.width, ay = anchor_.y * contentSize_.height;
        Affine t;
        t.a = cs * scaleX_;
        t.b = sn * scaleX_;
        t.c = -sn * scaleY_;
        t.d = cs * scaleY_;
        // The offset makes the anchor land on the position. With size 100 x 50, anchor (0.5, 0.5),
        // scale 2, no rotation and position (200, 100), ax is 50 and ay 25, so the origin corner
        // lands at (100, 50).
        t.tx = position_.x - (t.a * ax + t.c * ay);
        t.ty = position_.y - (t.b * ax + t.d * ay);
        transform_ = t;
        transformDirty_ = false;
    }
    return transform_;
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    // Each parent goes on the left, since a point passes through the innermost transform first.
    for (Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToNodeSpace(Vec2 world) const {
    return nodeToWorldTransform().inverse().apply(world);
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

Action* Node::runAction(ActionPtr action) {
    if (!action) return nullptr;
    Action* raw = action.get();
    // The action starts at once, even when it is then queued because a pass is stepping this
    // node's actions. The pointer returned is good only until the action finishes or is stopped.
    action->start(this);
    if (inActionPass_)
        pendingActions_.push_back(std::move(action));
    else
        actions_.push_back(std::move(action));
    return raw;
}

void Node::stopAllActions() {
    // tick compares this number before and after a step to learn that the step stopped everything.
    ++actionEpoch_;
    for (auto& a : actions_)
        if (a) a->interrupt();
    // Pending actions have not been stepped yet, so no step can be running inside one and they can
    // be destroyed here.
    for (auto& a : pendingActions_) a->interrupt();
    pendingActions_.clear();
    if (inActionPass_) {
        // The pass that is running may be inside one of these actions: park them until it ends.
        for (auto& a : actions_)
            if (a) retiredActions_.push_back(std::move(a));
    } else {
        actions_.clear();
    }
}

size_t Node::numberOfRunningActions() const {
    // Null entries, left by actions that finished or were stopped during the current pass, are not
    // counted.
    size_t n = pendingActions_.size();
    for (auto& a : actions_)
        if (a) ++n;
    return n;
}

void Node::tick(double dt) {
    // The guard object lowers the depth on every way out, the early return for childless nodes
    // included.
    if (passDepth++ == 0) ++passCounter;
    struct PassEnd {
        ~PassEnd() { --passDepth; }
    } passEnd;
    if (!actions_.empty()) {
        inActionPass_ = true;
        // Index loop: a call-back may stop the actions (entries become null) but never reallocates
        // the vector, since new actions go to pendingActions_ during the pass.
        for (size_t i = 0; i < actions_.size(); ++i) {
            if (!actions_[i]) continue;
            unsigned epoch = actionEpoch_;
            double leftover = 0;
            bool done = actions_[i]->step(dt, leftover);
            if (epoch != actionEpoch_) break;  // stopAllActions ran inside: all entries are gone
            // A finished action leaves a null entry so that later indexes hold; the erase after
            // the loop closes the gaps.
            if (done) actions_[i].reset();
        }
        inActionPass_ = false;
        retiredActions_.clear();
        actions_.erase(std::remove(actions_.begin(), actions_.end(), nullptr), actions_.end());
    }
    // Actions started by a step join the list after the loop, so their own first step comes with
    // the next frame.
    if (!pendingActions_.empty()) {
        for (auto& a : pendingActions_) actions_.push_back(std::move(a));
        pendingActions_.clear();
    }
    // update runs after the actions, so it sees the values they set in this frame.
    update(dt);
    if (children_.empty()) return;
    // Snapshot: children added during the pass wait for the next frame; removed ones are parked
    // in the graveyard until the frame ends, so the raw pointers stay valid.
    std::vector<Node*> snapshot;
    snapshot.reserve(children_.size());
    for (auto& c : children_) snapshot.push_back(c.get());
    // An earlier sibling may have removed a later one, whose parent is then null; it is skipped
    // although its pointer is still valid.
    for (Node* c : snapshot)
        if (c->parent_ == this && c->bornInPass_ != passCounter) c->tick(dt);
}

void Node::visit(RenderContext& ctx, const Affine& parentWorld, float parentOpacity) {
    if (!visible_) return;
    Affine world = parentWorld * nodeToParentTransform();
    // Opacity multiplies down the tree: a node at 128 under a parent at 128 is drawn at about
    // 0.25.
    float alpha = parentOpacity * (opacity_ / 255.f);
    inDrawOrder([&](Node* child) { child->visit(ctx, world, alpha); }, [&] { draw(ctx, world, alpha); });
}

void Node::setTouchListener(std::shared_ptr<TouchListener> listener) {
    touch_ = std::move(listener);
}

void Node::dump(nlohmann::json& out) const {
    out = nlohmann::json::object();
    out["kind"] = kind();
    out["asset"] = assetName();
    if (!name_.empty()) out["name"] = name_;
    out["x"] = round4(position_.x);
    out["y"] = round4(position_.y);
    out["z"] = z_;
    out["scale_x"] = round4(scaleX_);
    out["scale_y"] = round4(scaleY_);
    out["rotation"] = round4(rotation_);
    out["opacity"] = opacity_;
    out["visible"] = visible_;
    out["color"] = {color_.r, color_.g, color_.b};
    out["width"] = round4(contentSize_.width);
    out["height"] = round4(contentSize_.height);
    Rect box = boundingBox();
    out["box"] = {round4(box.origin.x), round4(box.origin.y), round4(box.size.width), round4(box.size.height)};
    out["actions"] = numberOfRunningActions();
    // Runs after the common keys are written, so a subclass can add to them or replace them.
    dumpFields(out);
    nlohmann::json kids = nlohmann::json::array();
    for (auto& c : children_) {
        nlohmann::json k;
        c->dump(k);
        kids.push_back(std::move(k));
    }
    out["children"] = std::move(kids);
}

}  // namespace eng

#include "engine/scene/director.h"

#include <algorithm>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/diag/log.h"
#include "engine/diag/trace.h"
#include "engine/render/renderer.h"
#include "engine/scene/touch.h"
#include "engine/store/settings.h"

namespace eng {
namespace {
// Pictures the subtree may draw; with visibleOnly, only those of nodes shown now.
void collectTextures(const Node& node, bool visibleOnly, std::vector<std::shared_ptr<Texture>>& out) {
    if (visibleOnly && !node.isVisible()) return;
    node.textures(out);
    for (auto& child : node.children()) collectTextures(*child, visibleOnly, out);
}

}  // namespace

Director& Director::instance() {
    static Director director;
    return director;
}

Vec2 Touch::location() const {
    return Director::instance().convertToGL(view_);
}

void Director::runWithScene(std::unique_ptr<Scene> scene) {
    if (!scene) return;
    if (running_) {
        replaceScene(std::move(scene));
        return;
    }
    running_ = std::move(scene);
    scenesChanged();
    Trace::instance().emit("scene", {{"name", running_->className()}});
}

void Director::replaceScene(std::unique_ptr<Scene> scene, double fade) {
    if (!scene) return;
    if (isTransitioning()) {
        // One change at a time: a second request made while one is under way is dropped.
        warning("scene change to " + scene->className() + " dropped: another change is under way");
        return;
    }
    if (fade > 0)
        Trace::instance().emit("transition", {{"to", scene->className()}, {"style", "fade"}, {"duration", fade}});
    else
        Trace::instance().emit("transition", {{"to", scene->className()}, {"style", "none"}, {"duration", 0}});
    pending_ = std::move(scene);
    pendingFade_ = std::max(0.0, fade);
}

void Director::replaceSceneNow(std::unique_ptr<Scene> scene) {
    if (!scene) return;
    Trace::instance().emit("transition", {{"to", scene->className()}, {"style", "none"}, {"duration", 0}});
    claims_.clear();
    pending_.reset(), incoming_.reset(), outgoing_.reset();
    running_ = std::move(scene);
    Node::collectGarbage();
    scenesChanged();
    Trace::instance().emit("scene", {{"name", running_->className()}});
}

void Director::scenesChanged() {
    PicturesAhead::instance().sceneChanged(incoming_ || running_ ? this : nullptr, static_cast<bool>(incoming_));
}

void Director::pictures(bool shownOnly, std::vector<std::shared_ptr<Texture>>& out) const {
    if (const Scene* scene = runningScene()) collectTextures(*scene, shownOnly, out);
}

void Director::beginPending() {
    if (!pending_) return;
    if (pendingFade_ <= 0) {
        // Claimed touches belong to the scene that is going; forget them.
        claims_.clear();
        std::unique_ptr<Scene> old = std::move(running_);
        running_ = std::move(pending_);
        if (old) {
            // Destroy outside the graph pass; nodes removed earlier in the frame go first.
            old.reset();
        }
        scenesChanged();
        Trace::instance().emit("scene", {{"name", running_->className()}});
        return;
    }
    outgoing_ = std::move(running_);
    incoming_ = std::move(pending_);
    fade_ = pendingFade_;
    fadeElapsed_ = 0;
    scenesChanged();
}

void Director::finishTransition() {
    claims_.clear();
    running_ = std::move(incoming_);
    outgoing_.reset();
    fade_ = fadeElapsed_ = 0;
    scenesChanged();
    Trace::instance().emit("scene", {{"name", running_->className()}});
}

double Director::transitionProgress() const {
    if (!incoming_ || fade_ <= 0) return 0;
    return std::min(1.0, fadeElapsed_ / fade_);
}

void Director::end() {
    if (ended_) return;
    ended_ = true;
    Trace::instance().emit("end");
}

void Director::setFrameSize(float width, float height) {
    frame_ = {width, height};
    TextureCache::instance().setPixelScale(pixelScaleFor(frame_, design_));
}

void Director::setDesignResolutionSize(float w, float h, int /*policy*/) {
    // The policy asked for is always exact fit; another fit comes from the run's options.
    design_ = {w, h};
    // A view that no runner has sized yet is taken to be the design space itself.
    if (frame_.width <= 0 || frame_.height <= 0) frame_ = design_;
}

Vec2 Director::convertToGL(Vec2 view) const {
    return this->view().toDesign(view);
}

Vec2 Director::convertToView(Vec2 design) const {
    return this->view().toScreen(design);
}

void Director::tick(double dt) {
    UserDefault::instance().poll();  // a failed save in the background is reported from here
    if (ended_) {
        // The engine shuts its scenes down at the frame after end().
        if (running_ || incoming_ || outgoing_ || pending_) {
            claims_.clear();
            running_.reset(), incoming_.reset(), outgoing_.reset(), pending_.reset();
            Node::collectGarbage();
            scenesChanged();
        }
        return;
    }
    if (!animating_) return;
    beginPending();
    if (incoming_) {
        // Both scenes live through the fade: the new one's actions start with it, the old one's
        // go on until it is destroyed at the end.
        if (outgoing_) outgoing_->tick(dt);
        incoming_->tick(dt);
        fadeElapsed_ += dt;
        if (fadeElapsed_ + 1e-6 >= fade_) finishTransition();
    } else if (running_) {
        running_->tick(dt);
    }
    Node::collectGarbage();
    // A change asked for during the pass starts now, so its fade counts from the next frame.
    if (pending_ && pendingFade_ > 0) beginPending();
}

void Director::handleTouch(TouchPhase phase, int id, Vec2 view) {
    if (isTransitioning() || ended_ || !running_) return;
    ViewFit fit = this->view();
    if (fit.hasMargins(frame_.width, frame_.height) && !fit.covers(view)) {
        if (phase == TouchPhase::Began) return;
        view = {std::clamp(view.x, fit.left, fit.left + fit.width), std::clamp(view.y, fit.top, fit.top + fit.height)};
    }
    Touch touch(id, view);
    if (phase == TouchPhase::Began) {
        claims_.erase(id);
        // Listeners in draw order, asked topmost first.
        std::vector<std::weak_ptr<TouchListener>> order;
        // Every node's listener, hidden nodes' too, in the order the nodes are drawn.
        std::function<void(Node*)> walk = [&](Node* n) {
            n->inDrawOrder(walk, [&] {
                if (auto& l = n->touchListener(); l) order.push_back(l);
            });
        };
        walk(running_.get());
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            auto l = it->lock();
            if (!l || !l->enabled || !l->onTouchBegan) continue;
            if (l->onTouchBegan(&touch)) {
                if (l->swallowTouches) {
                    claims_[id] = l;
                    break;
                }
            }
            if (isTransitioning()) break;
        }
        Node::collectGarbage();
        return;
    }
    auto found = claims_.find(id);
    if (found == claims_.end()) return;
    auto l = found->second.lock();
    if (phase != TouchPhase::Moved) claims_.erase(found);
    if (!l) return;
    if (phase == TouchPhase::Moved && l->onTouchMoved) l->onTouchMoved(&touch);
    if (phase == TouchPhase::Ended && l->onTouchEnded) l->onTouchEnded(&touch);
    if (phase == TouchPhase::Cancelled && l->onTouchCancelled) l->onTouchCancelled(&touch);
    Node::collectGarbage();
}

void Director::handleKey(int code, bool pressed) {
    if (isTransitioning() || ended_ || !running_) return;
    std::vector<Layer*> layers;
    std::function<void(Node*)> walk = [&](Node* n) {
        if (auto* layer = dynamic_cast<Layer*>(n); layer && layer->isKeyboardEnabled()) layers.push_back(layer);
        for (auto& c : n->children()) walk(c.get());
    };
    walk(running_.get());
    for (auto it = layers.rbegin(); it != layers.rend(); ++it)
        if ((*it)->takesKeysAlone()) {
            layers = {*it};
            break;
        }
    for (Layer* layer : layers) {
        if (pressed)
            layer->onKeyPressed(code);
        else
            layer->onKeyReleased(code);
        if (isTransitioning() || ended_) break;
    }
    Node::collectGarbage();
}

void Director::render(RenderContext& ctx) {
    ctx.fitTo(fit_);
    ctx.clear();
    Affine identity;
    double p = transitionProgress();
    if (incoming_) {
        // Fade through black: the old scene darkens over the first half, the new one brightens over the second.
        if (p < 0.5) {
            if (outgoing_) outgoing_->visit(ctx, identity, 1.f);
            ctx.fillMargins();
            ctx.fillBlack(float(p * 2));
        } else {
            incoming_->visit(ctx, identity, 1.f);
            ctx.fillMargins();
            ctx.fillBlack(float((1 - p) * 2));
        }
    } else if (running_) {
        running_->visit(ctx, identity, 1.f);
        ctx.fillMargins();
    }
    PicturesAhead::instance().frameDrawn(ctx.sdl());
}

namespace {
bool readyToDraw(const Node& node) {
    if (!node.isVisible()) return true;
    std::vector<std::shared_ptr<Texture>> own;
    node.textures(own);
    for (auto& t : own)
        if (!t->isReady()) return false;
    for (auto& child : node.children())
        if (!readyToDraw(*child)) return false;
    return true;
}
}  // namespace

bool Director::renderComing(RenderContext& ctx) {
    if (!incoming_ || transitionProgress() >= 0.5) return false;
    if (!readyToDraw(*incoming_)) return true;
    ctx.fitTo(fit_);
    ctx.setAhead(true);
    ctx.clear();
    incoming_->visit(ctx, Affine(), 1.f);
    ctx.fillMargins();
    return true;
}

void Director::reset() {
    claims_.clear();
    running_.reset(), outgoing_.reset(), incoming_.reset(), pending_.reset();
    Node::collectGarbage();
    scenesChanged();
    pendingFade_ = fade_ = fadeElapsed_ = 0;
    interval_ = 1.0 / 60;
    stats_ = true, animating_ = true, ended_ = false;
    frame_ = {0, 0};
    design_ = {0, 0};
    fit_ = Fit::Exact;
}

namespace {
std::map<std::string, SceneMaker>& registry() {
    static std::map<std::string, SceneMaker> makers;
    return makers;
}
}  // namespace

void registerScene(const std::string& name, SceneMaker maker) {
    registry()[name] = std::move(maker);
}

SceneMaker findScene(const std::string& name) {
    auto it = registry().find(name);
    return it == registry().end() ? SceneMaker() : it->second;
}

}  // namespace eng

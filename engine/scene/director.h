// The director runs one scene at a time, replaces it (optionally through a fade via black),
// steps the frame, and delivers touches and keys. Scene changes asked for during a frame take
// effect after the frame's pass; while a transition runs no touch or key reaches the game.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/pictures_ahead.h"
#include "engine/base/geometry.h"
#include "engine/base/view_fit.h"
#include "engine/scene/layer.h"

namespace eng {

class RenderContext;
class Texture;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// To the pictures' side the director is the scene that came (see PicturesAhead).
class Director : private ScenePictures {
public:
    static Director& instance();

    void runWithScene(std::unique_ptr<Scene> scene);
    // fade 0 replaces at the next frame with no transition.
    void replaceScene(std::unique_ptr<Scene> scene, double fade = 0);
    // Swaps the running scene at once, outside any frame (start-up jumps).
    void replaceSceneNow(std::unique_ptr<Scene> scene);
    // The scene on screen; during a fade, the one that is coming in.
    Scene* runningScene() const { return running_ ? running_.get() : incoming_.get(); }
    // During a fade, the scene that is going; otherwise null.
    Scene* outgoingScene() const { return outgoing_.get(); }
    bool isTransitioning() const { return static_cast<bool>(incoming_) || static_cast<bool>(pending_); }
    // The fade's progress 0..1 (0 when none runs); the renderer darkens by it.
    double transitionProgress() const;

    // Shuts the scenes down at the next frame.
    void end();
    bool hasEnded() const { return ended_; }

    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double animationInterval() const { return interval_; }
    void setDisplayStats(bool on) { stats_ = on; }
    bool isDisplayStats() const { return stats_; }
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    // The view's size in pixels and the design resolution laid over it, by the fit (exact
    // unless the run's options ask otherwise). Touches on the margins a kept shape leaves reach
    // nothing; a touch that began on the design space and moves onto them is held at its edge.
    // Also chooses the pictures named from now on: the double-size set on a view of more than 1.5
    // times the design size (see pixelScaleFor), so a window made larger or a page on a dense
    // screen takes them from the next scene on.
    void setFrameSize(float width, float height);
    Size frameSize() const { return frame_; }
    void setDesignResolutionSize(float width, float height, int policy);
    Size designSize() const { return design_; }
    void setFit(Fit fit) { fit_ = fit; }
    Fit fit() const { return fit_; }
    ViewFit view() const { return fitView(frame_, design_, fit_); }
    Vec2 convertToGL(Vec2 view) const;
    Vec2 convertToView(Vec2 design) const;

    // One frame: dt seconds of game time (nothing moves while the loop is stopped).
    void tick(double dt);
    void handleTouch(TouchPhase phase, int id, Vec2 view);
    void handleKey(int code, bool pressed);

    // Draws the running scene (and the fade) into the context.
    void render(RenderContext& ctx);
    // While the first half of a fade shows the old scene darkening, draws the new one as it is
    // now (so a renderer may prepare it) and returns true: once its pictures are decoded, that is
    // (until then it draws nothing, as drawing would decode them at once), and up to the first
    // node whose drawing would do its work at once. False when no scene is coming.
    bool renderComing(RenderContext& ctx);

    // Back to the state of a fresh process (tests).
    void reset();

private:
    void beginPending();
    void finishTransition();
    // After a scene has gone or come: the pictures' side is told.
    void scenesChanged();
    void pictures(bool shownOnly, std::vector<std::shared_ptr<Texture>>& out) const override;
    double fadeProgress() const override { return transitionProgress(); }

    std::unique_ptr<Scene> running_, outgoing_, incoming_, pending_;
    double pendingFade_ = 0, fade_ = 0, fadeElapsed_ = 0;
    double interval_ = 1.0 / 60;
    bool stats_ = true, animating_ = true, ended_ = false;
    // Unset until the run sizes them from the game's configuration.
    Size frame_{0, 0}, design_{0, 0};
    Fit fit_ = Fit::Exact;
    std::map<int, std::weak_ptr<class TouchListener>> claims_;
};

// Named scene makers, so a run can start at any screen (--start) and tools can list them.
using SceneMaker = std::function<std::unique_ptr<Scene>()>;
void registerScene(const std::string& name, SceneMaker maker);
SceneMaker findScene(const std::string& name);

}  // namespace eng

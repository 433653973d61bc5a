// What every cooking stage shares: the exit overlay with its Back key, the one-by-one touch
// listener, the Next button and the way on, the touch rule of a row of four choices, and small
// helpers for adding pictures the way the stages lay them out.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/exit_overlay.h"
#include "common/flow.h"
#include "common/hint_moves.h"
#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"

// Each stage answers its own next move for the showing hand (HintedScreen); the hand stays away
// while the exit dialog shows.
class StageLayer : public eng::Layer, public HintedScreen {
public:
    void backMenuCallback(eng::Node* sender) { exit.backMenuCallback(sender); }
    void onKeyReleased(int code) override { exit.keyReleased(code); }

    ExitOverlay exit;
    bool hintAway() const override { return exit.exitShown; }

    // With the pictures of its nodes, those the stage may show later (mayShow): they are decoded
    // ahead with the rest of the screen, not in the frame that first shows them.
    void textures(std::vector<std::shared_ptr<eng::Texture>>& out) const override;

protected:
    // Registers the touch listener (began answers whether the touch is claimed), turns on the
    // Back key and builds the exit overlay, in that order. Points are design coordinates.
    void setUpInput(std::function<bool(eng::Vec2)> began, std::function<void(eng::Vec2)> moved = {},
                    std::function<void()> ended = {});
    eng::Sprite* addPicture(const std::string& file, eng::Vec2 at, int z = 0);
    // The Next button: hidden until the stage is done, above the board (z-order 3), and pulsing
    // unless the stage keeps it still.
    eng::Sprite* addNextButton(bool pulsing = true);
    // Fades to the screen this stage leads to, in one second.
    static void moveOn(SceneId from, Exit how = Exit::Next);
    // The touch rule of a row of four choices: the first of the buttons 1 to 4 under the touch
    // takes it (`choose` gets its index) when the row is live; otherwise a shown Next under the
    // touch clicks and `leave` runs. The touch is never claimed.
    bool rowThenNext(eng::Vec2 at, eng::Sprite* const (&row)[4], bool rowLive, eng::Sprite* next,
                     const std::function<void(int)>& choose, const std::function<void()>& leave);
    // A choice button: scale 0, then after 1.0 s it grows to full size in 1.0 s.
    eng::Sprite* addGrowingButton(const std::string& file, eng::Vec2 at);
    // A picture that no node shows yet but one may later (a choice's layer, the celebration):
    // held by the stage from now on.
    void mayShow(const std::string& file);

private:
    std::vector<std::shared_ptr<eng::Texture>> mayShow_;
};

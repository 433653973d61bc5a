// What every cooking stage shares: the exit overlay with its Back key, the one-by-one touch
// listener, and small helpers for adding pictures the way the stages lay them out.
#pragma once

#include <functional>
#include <string>

#include "common/exit_overlay.h"
#include "engine/layer.h"
#include "engine/particles.h"
#include "engine/sprite.h"

// Where the topping stages put their four choice buttons across the top row.
constexpr float kChoiceButtonX[4] = {94, 238, 393, 544};

class StageLayer : public eng::Layer {
public:
    void backMenuCallback(eng::Node* sender) { exit.backMenuCallback(sender); }
    void onKeyReleased(int code) override { exit.keyReleased(code); }

    ExitOverlay exit;

protected:
    // Registers the touch listener (began answers whether the touch is claimed), turns on the
    // Back key and builds the exit overlay, in that order. Points are design coordinates.
    void setUpInput(std::function<bool(eng::Vec2)> began, std::function<void(eng::Vec2)> moved = {},
                    std::function<void()> ended = {});
    eng::Sprite* addPicture(const std::string& file, eng::Vec2 at, int z = 0);
    // A choice button: scale 0, then after 1.0 s it grows to full size in 1.0 s.
    eng::Sprite* addGrowingButton(const std::string& file, eng::Vec2 at);
    // Shows the chosen picture on the stage's own layer, shows Next, stores the choice and fires
    // the star burst: the meat and final topping choices.
    void showChoice(eng::Sprite* layer, const std::string& picture, eng::Sprite* next, const char* key, int value,
                    eng::ParticleSystem* burst);
};

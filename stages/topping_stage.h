// The shared behaviour of the two stages that collect four toppings (vegetables, then the
// second toppings): greyed buttons that light up when tapped, each showing its ready-made
// layer, and a Next button once all four different toppings are on. Nothing is stored.
#pragma once

#include "engine/particles.h"
#include "stages/stage_layer.h"

class ToppingStage : public StageLayer {
protected:
    // Grows a button in, greyed.
    eng::Sprite* addGreyButton(const std::string& file, eng::Vec2 at);
    // The touch handler: buttons in order 1 to 4, then the Next button.
    bool touchBegan(eng::Vec2 at);
    virtual void leave() = 0;

    eng::Sprite* buttons_[4] = {};
    eng::Sprite* layers_[4] = {};
    bool* added_[4] = {};
    int* count_ = nullptr;
    eng::Sprite* next_ = nullptr;
    eng::ParticleSystem* burst_ = nullptr;

private:
    void putOn(int k);
};

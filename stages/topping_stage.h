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

    // What the touch rule works on; the stage fills it in at set-up from its own named members.
    struct ToppingRow {
        eng::Sprite* buttons[4];
        eng::Sprite* layers[4];  // the ready-made layer each button shows
        bool* added[4];          // whether each topping is on
        int* count;              // how many different toppings are on
        eng::Sprite* next;
        eng::ParticleSystem* burst;
    };
    ToppingRow row_{};

private:
    void putOn(int k);
};

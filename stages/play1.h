// The dough stage: oil, flour, salt, sugar, milk and water arrive one after another and are
// poured into the dish with a tap each; then the mixer is dragged over the dish until the layers
// have become one dough. The Next button then leads to the rolling stage.
#pragma once

#include <memory>

#include "common/touch_sounds.h"
#include "engine/scene/particles.h"
#include "stages/stage_layer.h"

class Play1 : public StageLayer {
public:
    enum class Ingredient { Oil, Flour, Salt, Sugar, Milk, Water };
    static constexpr int kIngredients = 6;
    // Where one ingredient is: each goes through these once, in this order.
    enum class Pour {
        Waiting,  // on its way or on the shelf
        Pouring,  // tapped: on its way to the dish, pouring, going off
        Done,     // in the dish; the next container is on its way
    };
    // Where the mixer is.
    enum class Mixer {
        Idle,         // not in the finger (not yet mixed)
        Mixing,       // in the finger, mixing
        MixedInHand,  // the dough is mixed; the finger has not yet let go
        Mixed,        // mixed, and let go
    };

    static std::unique_ptr<eng::Scene> createScene();
    bool init() override;

    Pour pour(Ingredient which) const { return ingredients_[int(which)].pour; }
    Mixer mixer() const { return mixer_; }

    // The stage's flags, read from the phases. The water has no started flag: its tap is
    // refused only once it is done (and while pourBusy is set, which its own pour sets).
    bool oilStarted() const { return started(Ingredient::Oil); }
    bool flourStarted() const { return started(Ingredient::Flour); }
    bool saltStarted() const { return started(Ingredient::Salt); }
    bool sugarStarted() const { return started(Ingredient::Sugar); }
    bool milkStarted() const { return started(Ingredient::Milk); }
    bool oilDone() const { return done(Ingredient::Oil); }
    bool flourDone() const { return done(Ingredient::Flour); }
    bool saltDone() const { return done(Ingredient::Salt); }
    bool sugarDone() const { return done(Ingredient::Sugar); }
    bool milkDone() const { return done(Ingredient::Milk); }
    bool waterDone() const { return done(Ingredient::Water); }
    bool isMixing() const { return mixer_ == Mixer::Mixing || mixer_ == Mixer::MixedInHand; }
    bool mixDone() const { return mixer_ == Mixer::MixedInHand || mixer_ == Mixer::Mixed; }
    // The hand's move, in the touch rule's order: the first ingredient not yet in, then the
    // mixer's circling, then Next; none while a pour or the mixing is under way.
    std::optional<HintMove> nextMove() const override;
    long hintProgress() const override;

private:
    // Busy flag: an ingredient is moving or being poured (or the mixer is held); no other may start.
    bool pourBusy = false;
    int layerOpacity = 255;
    int mixtureOpacity = 0;

    // Everything one ingredient has, in one place.
    struct IngredientState {
        eng::Sprite* container = nullptr;  // bottle, bag, shaker or jug
        eng::Sprite* dishLayer = nullptr;  // what it leaves in the dish
        eng::Rect rect;
        Pour pour = Pour::Waiting;
    };

    bool started(Ingredient which) const { return which != Ingredient::Water && pour(which) != Pour::Waiting; }
    bool done(Ingredient which) const { return pour(which) == Pour::Done; }
    // The touch rectangle, taken once its container has come to rest.
    const eng::Rect& rect(Ingredient which) const { return ingredients_[int(which)].rect; }
    // Where a move of the held mixer mixes: the dish, a little higher.
    eng::Rect mixingArea() const;
    IngredientState& state(Ingredient which) { return ingredients_[int(which)]; }

    bool touchBegan(eng::Vec2 at);
    void touchMoved(eng::Vec2 at);
    void touchEnded();
    bool mayStart(Ingredient which, eng::Vec2 at) const;
    void startIngredient(Ingredient which);
    void pourStart(Ingredient which);
    void pourEnd(Ingredient which);
    void doneStep(Ingredient which);
    void setLayerOpacity(int opacity);

    IngredientState ingredients_[kIngredients];
    Mixer mixer_ = Mixer::Idle;
    eng::Rect machineRect_;

    // Pictures, in the order they are added (the containers and dish layers among them).
    eng::Sprite* background = nullptr;
    eng::Sprite* dish = nullptr;
    eng::Sprite* oilStream = nullptr;
    eng::ParticleSystem* flourEmitter = nullptr;
    eng::ParticleSystem* sprinkleEmitter = nullptr;
    eng::Sprite* milkStream = nullptr;
    eng::Sprite* waterStream = nullptr;
    eng::Sprite* machine = nullptr;
    eng::Sprite* mixture = nullptr;
    eng::Sprite* nextButton = nullptr;
    // With touch sounds on, the mixer's loop sounds while it turns in the dish, not from the touch.
    MotionLoop* mixerSound = nullptr;
};

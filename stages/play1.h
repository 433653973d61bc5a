// The dough stage: oil, flour, salt, sugar, milk and water arrive one after another and are
// poured into the dish with a tap each; then the mixer is dragged over the dish until the layers
// have become one dough. The Next button then leads to the rolling stage.
#pragma once

#include <memory>

#include "common/animations.h"
#include "engine/particles.h"
#include "stages/stage_layer.h"

class Play1 : public StageLayer {
public:
    static std::unique_ptr<eng::Scene> createScene();
    bool init() override;

    // Pictures, in the order they are added.
    eng::Sprite* background = nullptr;
    eng::Sprite* dish = nullptr;
    eng::Sprite* oilBottle = nullptr;
    eng::Sprite* dishOil = nullptr;
    eng::Sprite* oilStream = nullptr;
    eng::Sprite* flourBag = nullptr;
    eng::Sprite* dishFlour = nullptr;
    eng::ParticleSystem* flourEmitter = nullptr;
    eng::Sprite* saltShaker = nullptr;
    eng::ParticleSystem* sprinkleEmitter = nullptr;
    eng::Sprite* dishSalt = nullptr;
    eng::Sprite* sugarShaker = nullptr;
    eng::Sprite* dishSugar = nullptr;
    eng::Sprite* milkJug = nullptr;
    eng::Sprite* dishMilk = nullptr;
    eng::Sprite* milkStream = nullptr;
    eng::Sprite* dishWater = nullptr;
    eng::Sprite* waterJug = nullptr;
    eng::Sprite* waterStream = nullptr;
    eng::Sprite* machine = nullptr;
    eng::Sprite* mixture = nullptr;
    eng::Sprite* nextButton = nullptr;

    bool pourBusy = false;
    bool oilStarted = false, flourStarted = false, saltStarted = false, sugarStarted = false, milkStarted = false;
    bool oilDone = false, flourDone = false, saltDone = false, sugarDone = false, milkDone = false, waterDone = false;
    bool isMixing = false;
    bool mixDone = false;
    int layerOpacity = 255;
    int mixtureOpacity = 0;
    eng::Rect oilRect, flourRect, saltRect, sugarRect, milkRect, waterRect, machineRect;
    // Where a move of the held mixer mixes: the dish, a little higher.
    eng::Rect mixingArea() const { return Animations::rectSize(dish, 0, 100, 0, 0); }

private:
    enum Ingredient { Oil, Flour, Salt, Sugar, Milk, Water, IngredientCount };
    bool touchBegan(eng::Vec2 at);
    void touchMoved(eng::Vec2 at);
    void touchEnded();
    void startIngredient(Ingredient which);
    void pourStart(Ingredient which);
    void pourEnd(Ingredient which);
    void doneStep(Ingredient which);
    void setLayerOpacity(int opacity);
    eng::Sprite* dishLayer(Ingredient which) const;
    eng::Sprite* container(Ingredient which) const;
};

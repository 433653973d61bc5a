// The final topping stage: four choices; the last one tapped lies on top of the pizza and is
// stored under "Cup", which the serving stage shows beside the pizza.
#pragma once

#include <memory>

#include "engine/particles.h"
#include "stages/stage_layer.h"

class Play9 : public StageLayer {
public:
    static std::unique_ptr<eng::Scene> createScene();
    static std::unique_ptr<Play9> create();
    bool init() override;

    eng::Sprite* background = nullptr;
    eng::Sprite* board = nullptr;
    eng::Sprite* baseLayer = nullptr;
    eng::Sprite* choiceButtons[4] = {};
    eng::Sprite* sauceLayer = nullptr;
    eng::Sprite* caption = nullptr;
    eng::Sprite* meatLayer = nullptr;
    eng::Sprite* finalLayer = nullptr;
    eng::Sprite* nextButton = nullptr;
    eng::ParticleSystem* starBurst = nullptr;

private:
    bool touchBegan(eng::Vec2 at);
};

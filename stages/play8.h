// The meat stage: four meat buttons; the last meat tapped lies on the pizza and in "Meat".
#pragma once

#include <memory>

#include "engine/particles.h"
#include "stages/stage_layer.h"

class Play8 : public StageLayer {
public:
    static std::unique_ptr<eng::Scene> createScene();
    static std::unique_ptr<Play8> create();
    bool init() override;

    eng::Sprite* background = nullptr;
    eng::Sprite* board = nullptr;
    eng::Sprite* baseLayer = nullptr;
    eng::Sprite* meatButtons[4] = {};
    eng::Sprite* sauceLayer = nullptr;
    eng::Sprite* nextButton = nullptr;
    eng::Sprite* caption = nullptr;
    eng::Sprite* meatLayer = nullptr;
    eng::ParticleSystem* starBurst = nullptr;

private:
    bool touchBegan(eng::Vec2 at);
};

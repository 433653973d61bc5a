// The vegetable stage: onion, tomato, cucumber and capsicum go on with a tap each.
#pragma once

#include <memory>

#include "stages/topping_stage.h"

class Play6 : public ToppingStage {
public:
    static std::unique_ptr<eng::Scene> createScene();
    static std::unique_ptr<Play6> create();
    bool init() override;

    eng::Sprite* background = nullptr;
    eng::Sprite* board = nullptr;
    eng::Sprite* baseLayer = nullptr;
    eng::Sprite* vegetableButtons[4] = {};
    eng::Sprite* nextButton = nullptr;
    eng::Sprite* sauceLayer = nullptr;
    eng::Sprite* caption = nullptr;
    eng::Sprite* onionLayer = nullptr;
    eng::Sprite* tomatoLayer = nullptr;
    eng::Sprite* cucumberLayer = nullptr;
    eng::Sprite* capsicumLayer = nullptr;
    eng::ParticleSystem* starBurst = nullptr;

    bool onionAdded = false, tomatoAdded = false, cucumberAdded = false, capsicumAdded = false;
    int vegCount = 0;

protected:
    void leave() override;
};

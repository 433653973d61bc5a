// The second topping stage: mushrooms, rings, olives and leaves go on over the vegetables.
#pragma once

#include <memory>

#include "stages/topping_stage.h"

class Play7 : public ToppingStage {
public:
    static std::unique_ptr<eng::Scene> createScene();
    static std::unique_ptr<Play7> create();
    bool init() override;

    eng::Sprite* background = nullptr;
    eng::Sprite* board = nullptr;
    eng::Sprite* baseLayer = nullptr;
    eng::Sprite* toppingButtons[4] = {};
    eng::Sprite* sauceLayer = nullptr;
    eng::Sprite* nextButton = nullptr;
    eng::Sprite* caption = nullptr;
    eng::Sprite* leavesLayer = nullptr;
    eng::Sprite* mushroomsLayer = nullptr;
    eng::Sprite* olivesLayer = nullptr;
    eng::Sprite* ringsLayer = nullptr;
    eng::ParticleSystem* starBurst = nullptr;

    bool mushroomsAdded = false, ringsAdded = false, olivesAdded = false, leavesAdded = false;
    int toppingCount = 0;

protected:
    void leave() override;
};

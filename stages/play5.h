// The sauce stage: four sauce buttons; a tap spreads that sauce over the base, stores it under
// "Flavour" and shows the Next button. The last sauce chosen counts.
#pragma once

#include <memory>

#include "common/choices.h"
#include "engine/particles.h"
#include "stages/stage_layer.h"

class Play5 : public StageLayer {
public:
    static std::unique_ptr<eng::Scene> createScene();
    static std::unique_ptr<Play5> create();
    bool init() override;

    eng::Sprite* background = nullptr;
    eng::Sprite* board = nullptr;
    eng::Sprite* baseLayer = nullptr;
    eng::Sprite* sauceButtons[4] = {};
    eng::Sprite* nextButton = nullptr;
    eng::Sprite* sauceLayer = nullptr;
    eng::Sprite* caption = nullptr;
    eng::ParticleSystem* starBurst = nullptr;

    choices::Shape pizzaShape = choices::Shape::Round;
    bool sauceGrowing = false;
    bool firstTouchSeen = false;

private:
    bool touchBegan(eng::Vec2 at);
    void chooseSauce(int k);
};

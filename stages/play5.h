// The sauce stage: four sauce buttons; a tap spreads that sauce over the base, stores it under
// "Flavour" and shows the Next button. The last sauce chosen counts.
#pragma once

#include <memory>

#include "stages/choice_stage.h"

class Play5 : public ChoiceStage {
public:
    Play5();
    static std::unique_ptr<eng::Scene> createScene();
    static std::unique_ptr<Play5> create();
    // Read by the showing hand: a sauce is still spreading.
    bool isSauceGrowing() const { return sauceGrowing; }

private:
    bool sauceGrowing = false;
    bool firstTouchSeen = false;

    bool touchBegan(eng::Vec2 at) override;
    bool choiceBusy() const override { return sauceGrowing; }
    void chooseSauce(int k);
};

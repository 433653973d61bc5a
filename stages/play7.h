// The second topping stage: mushrooms, rings, olives and leaves go on over the vegetables.
#pragma once

#include <memory>

#include "stages/topping_stage.h"

class Play7 : public ToppingStage {
public:
    Play7();
    static std::unique_ptr<eng::Scene> createScene();
    static std::unique_ptr<Play7> create();

    // By button: mushrooms, rings, olives, leaves.
    bool mushroomsAdded() const { return row().added(0); }
    bool ringsAdded() const { return row().added(1); }
    bool olivesAdded() const { return row().added(2); }
    bool leavesAdded() const { return row().added(3); }
    int toppingCount() const { return row().count(); }
};

// The vegetable stage: onion, tomato, cucumber and capsicum go on with a tap each.
#pragma once

#include <memory>

#include "stages/topping_stage.h"

class Play6 : public ToppingStage {
public:
    Play6();
    static std::unique_ptr<eng::Scene> createScene();
    static std::unique_ptr<Play6> create();

    bool onionAdded() const { return row().added(0); }
    bool tomatoAdded() const { return row().added(1); }
    bool cucumberAdded() const { return row().added(2); }
    bool capsicumAdded() const { return row().added(3); }
    int vegCount() const { return row().count(); }
};

// The meat stage: four meat buttons; the last meat tapped lies on the pizza and in "Meat".
#pragma once

#include <memory>

#include "stages/choice_stage.h"

class Play8 : public ChoiceStage {
public:
    Play8();
    static std::unique_ptr<eng::Scene> createScene();
    static std::unique_ptr<Play8> create();
};

// The final topping stage: four choices; the last one tapped lies on top of the pizza and is
// stored under "Cup", which the serving stage shows beside the pizza.
#pragma once

#include <memory>

#include "stages/choice_stage.h"

class Play9 : public ChoiceStage {
public:
    Play9();
    static std::unique_ptr<eng::Scene> createScene();
    static std::unique_ptr<Play9> create();
};

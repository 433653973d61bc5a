// The loading scene between the round-shape choice and the dough stage: the bar slides in,
// waits two to four seconds (from the C generator) and completes, then the dough stage fades in.
#pragma once

#include <memory>

#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"

class ProgressClassScene : public eng::Layer {
public:
    static std::unique_ptr<eng::Scene> createScene();
    bool init() override;

    eng::Sprite* back = nullptr;
    eng::Sprite* loadingBar = nullptr;
    int wait = 0;
};

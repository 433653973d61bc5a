// The splash picture: shown for 1.5 s, then the main menu fades in. Complete, though the launch
// goes to the main menu directly.
#pragma once

#include <memory>

#include "engine/layer.h"
#include "engine/sprite.h"

class SplashScene : public eng::Layer {
public:
    static std::unique_ptr<eng::Scene> createScene();
    ~SplashScene() override;
    bool init() override;
};

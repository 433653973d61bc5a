// The splash picture: shown for 1.5 s, then the main menu fades in. Complete, though the launch
// goes to the main menu directly.
#pragma once

#include <memory>

#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"

// The splash picture of the running splash scene (not owning; null when no splash scene runs).
// Process-wide only because the game's design keeps it under this name; nothing reads it, and
// the splash scene clears it when it goes, so it never points at a freed picture.
extern eng::Sprite* spritebg;

class SplashScene : public eng::Layer {
public:
    static std::unique_ptr<eng::Scene> createScene();
    ~SplashScene() override;
    bool init() override;
};

// The engine's own test scene: a few pictures, a draggable one and a menu item, made without any
// asset file, so the engine can be played and photographed before (or without) the game.
#pragma once

#include <memory>

#include "engine/scene/layer.h"

namespace eng {

class Sprite;

class EngineTestScene : public Layer {
public:
    static std::unique_ptr<Scene> createScene();
    bool init() override;
    int taps() const { return taps_; }

private:
    Sprite* dragged_ = nullptr;
    Sprite* spinner_ = nullptr;
    bool dragging_ = false;
    int taps_ = 0;
};

void registerEngineScenes();

}  // namespace eng

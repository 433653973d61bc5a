// The pattern every scene class follows: create() makes the layer and runs its set-up, giving
// null when the engine's layer set-up fails; createScene() wraps the layer in a new scene.
#pragma once

#include <memory>
#include <new>

#include "engine/layer.h"

template <class T>
std::unique_ptr<T> createLayer() {
    std::unique_ptr<T> layer(new (std::nothrow) T());
    if (!layer || !layer->init()) return nullptr;
    return layer;
}

template <class T>
std::unique_ptr<eng::Scene> sceneWithLayer() {
    auto scene = eng::Scene::create();
    if (auto layer = createLayer<T>()) scene->addChild(std::move(layer));
    return scene;
}

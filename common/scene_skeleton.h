// The pattern every scene class follows: create() makes the layer and runs its set-up, giving
// null when the engine's layer set-up fails; createScene() wraps the layer in a new scene, which
// stays empty (a black screen) in that case. The failure is reported as a warning, once for each
// screen, so that the black screen has a reason on record.
#pragma once

#include <memory>
#include <new>

#include "engine/diag/log.h"
#include "engine/scene/layer.h"

template <class T>
std::unique_ptr<T> createLayer() {
    std::unique_ptr<T> layer(new (std::nothrow) T());
    if (!layer) return nullptr;
    if (!layer->init()) {
        eng::warning("the set-up of " + eng::classNameOf(*layer) + " failed; its scene stays empty");
        return nullptr;
    }
    return layer;
}

template <class T>
std::unique_ptr<eng::Scene> sceneWithLayer() {
    auto scene = eng::Scene::create();
    if (auto layer = createLayer<T>()) scene->addChild(std::move(layer));
    return scene;
}

// How a screen leaves: its name in the game (SceneId), the way it is left (Exit) and the call
// that makes the screen it leads to. The order of the game itself is app/'s: app/ registers it at
// start-up, so no screen knows another screen or app/.
#pragma once

#include <memory>

#include "engine/scene/layer.h"

enum class SceneId {
    SplashScene,
    Home,
    Selection1,
    ProgressClassScene,
    Play1,
    Play2,
    Play3,
    Play4,
    Play5,
    Play6,
    Play7,
    Play8,
    Play9,
    Play10,
};

// The ways a screen is left. Most screens have one way on (Next); the shape choice and the
// serving stage have more.
enum class Exit { Next, Round, Square, Back, Home, Replay };

// What app/ registers: a new scene of the screen that `from` leads to when left by `how`.
using SceneAfterFn = std::unique_ptr<eng::Scene> (*)(SceneId from, Exit how);
void setSceneAfter(SceneAfterFn flow);

// A new scene of the screen that `from` leads to when left by `how`. Asking before app/ has
// registered its order is a fault in the game: logged, then the process ends.
std::unique_ptr<eng::Scene> sceneAfter(SceneId from, Exit how = Exit::Next);

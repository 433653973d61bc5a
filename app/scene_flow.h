// The order of the game in one place: which screen leads to which, and by which way out. Scenes
// and stages ask here for the scene to go to, so none of them includes another's header.
#pragma once

#include <memory>

#include "engine/layer.h"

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

// The scene the launch shows.
std::unique_ptr<eng::Scene> firstScene();
// A new scene of the screen that `from` leads to when left by `how`.
std::unique_ptr<eng::Scene> sceneAfter(SceneId from, Exit how = Exit::Next);
// The screen's class name, as the trace and --start name it.
const char* sceneName(SceneId id);
// Makes every screen reachable by name (for --start and the tools).
void registerGameScenes();

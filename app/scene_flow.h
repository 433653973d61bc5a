// The order of the game in one place: which screen leads to which, and by which way out. Screens
// ask for the scene to go to through sceneAfter (common/flow.h), which this table answers once
// registered, so none of them includes another screen's header or app/.
#pragma once

#include <memory>

#include "common/flow.h"
#include "engine/scene/layer.h"

// The scene the launch shows.
std::unique_ptr<eng::Scene> firstScene();
// The screen's class name, as the trace and --start name it.
const char* sceneName(SceneId id);
// Registers the order of the game for sceneAfter (common/flow.h) and makes every screen
// reachable by name (for --start and the tools). The start-up hook calls it.
void registerGameScenes();

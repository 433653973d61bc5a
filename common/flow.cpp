/*
 * Holds a single function pointer that turns a screen and its way out into the next scene;
 * registering again replaces the earlier function.
 */
#include "common/flow.h"

#include <cstdlib>

#include "engine/diag/log.h"

namespace {
SceneAfterFn registered = nullptr;
}  // namespace

void setSceneAfter(SceneAfterFn flow) {
    registered = flow;
}

std::unique_ptr<eng::Scene> sceneAfter(SceneId from, Exit how) {
    if (!registered) {
        eng::platformLog(eng::LogPriority::Error, "flow",
                         "a screen asked for the next scene before the game's order was registered");
        std::abort();
    }
    return registered(from, how);
}

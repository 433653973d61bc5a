/*
 * Reads the hints option on each call; when off, the scene stays untouched.
 */
#include "app/hints.h"

#include "engine/runtime/child_options.h"

void addHints(eng::Scene& scene) {
    if (eng::childOptions().hints) addHintHand(scene);
}

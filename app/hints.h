// The moves the showing hand teaches on each screen (--hints on): taken from the screens' own
// state, layout and touch rules, so that a hint is always a move that moves the screen on now.
// The scene flow adds the hand to every screen it makes; no screen knows of it.
#pragma once

#include "app/scene_flow.h"
#include "common/hint_hand.h"

// Adds the hand to a new scene of the screen, above everything; nothing on screens without
// moves to teach (the splash and the loading screen).
void addHints(eng::Scene& scene, SceneId id);
// The scene's hand, if it has one (tests).
HintHand* hintHandOf(eng::Scene& scene);

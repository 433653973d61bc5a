// The showing hand (--hints on) on the screens the game makes. Each screen says its own next
// move (common/hint_moves.h); this only adds the hand when the option asks for it.
#pragma once

#include "common/hint_hand.h"

// Adds the hand to a new scene when hints are on.
void addHints(eng::Scene& scene);

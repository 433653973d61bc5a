// The stage-complete burst of stars: an explosion emitter of 300 "c_star.png" particles, stopped
// when made, fired on the layer as: wait 0.2 s, restart with the sparkle sound, wait 1.0 s, stop.
#pragma once

#include "engine/scene/layer.h"
#include "engine/scene/particles.h"

eng::ParticleSystem* addStarBurst(eng::Layer* layer);
void fireStarBurst(eng::Layer* layer, eng::ParticleSystem* burst);

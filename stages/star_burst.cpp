/*
 * Builds the star burst once as a stopped child of a layer, then replays it on demand through
 * timed actions on that layer.
 */
#include "stages/star_burst.h"

#include "asset_names.h"
#include "engine/assets/texture.h"
#include "engine/audio/audio.h"
#include "engine/runtime/child_options.h"
#include "stages/stage_layout.h"
#include "stages/stage_tuning.h"

using namespace eng;

ParticleSystem* addStarBurst(Layer* layer) {
    namespace tune = tuning::starBurst;
    // Read only when the burst is made, so a later change of the option does not alter it. Calm
    // gives 300 / 3 = 100 stars at half speed.
    const bool calm = childOptions().reducedMotion;
    auto burst = ParticleSystem::createExplosion(calm ? tune::calmParticles : tune::particles);
    burst->setTexture(TextureCache::instance().addImage(asset::c_star_png));
    ParticleConfig& c = burst->config();
    c.life = tune::life;
    c.startSize = tune::startSize;
    c.endSize = tune::endSize;
    c.startSpinVar = tune::startSpinVar;
    c.angle = tune::angle;
    c.angleVar = tune::angleVar;
    c.startColor = c.endColor = tune::colour;
    if (calm) c.speed *= tune::calmSpeedShare, c.speedVar *= tune::calmSpeedShare;
    burst->setPosition(layout::screen::centre);
    // The layer takes ownership here, and callers keep only the plain pointer.
    ParticleSystem* raw = layer->addChild(std::move(burst), 0);
    raw->stopSystem();
    return raw;
}

void fireStarBurst(Layer* layer, ParticleSystem* burst) {
    // The callbacks hold that plain pointer, so the burst must stay alive until the stop at 0.2 +
    // 1.0 = 1.2 s.
    layer->runAction(sequence(delay(tuning::starBurst::wait), callFunc([burst] {
                                  burst->resetSystem();
                                  Audio::instance().playEffect(asset::m_sparkle_mp3);
                              }),
                              delay(tuning::starBurst::length), callFunc([burst] { burst->stopSystem(); })));
}

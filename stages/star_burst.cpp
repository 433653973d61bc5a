#include "stages/star_burst.h"

#include "engine/audio.h"
#include "engine/texture.h"
#include "stages/stage_layout.h"

using namespace eng;

ParticleSystem* addStarBurst(Layer* layer) {
    auto burst = ParticleSystem::createExplosion(300);
    burst->setTexture(TextureCache::instance().addImage("c_star.png"));
    ParticleConfig& c = burst->config();
    c.life = 0.006;
    c.startSize = 25;
    c.endSize = 15;
    c.startSpinVar = 20;
    c.angle = 90;
    c.angleVar = 180;
    // Components above 1 are clamped when drawn: white at 60 % opacity, varied by the preset.
    c.startColor = c.endColor = {128, 128, 128, 0.6f};
    burst->setPosition(layout::screen::centre);
    ParticleSystem* raw = layer->addChild(std::move(burst), 0);
    raw->stopSystem();
    return raw;
}

void fireStarBurst(Layer* layer, ParticleSystem* burst) {
    layer->runAction(sequence(delay(0.2), callFunc([burst] {
                                  burst->resetSystem();
                                  Audio::instance().playEffect("m_sparkle.mp3");
                              }),
                              delay(1.0), callFunc([burst] { burst->stopSystem(); })));
}

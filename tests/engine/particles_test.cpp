// Particle presets and emission over time.
#include "engine/particles.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {

void run(ParticleSystem& p, double seconds) {
    for (int i = 0; i < int(seconds * 60 + 0.5); ++i) p.update(1.0 / 60);
}

TEST(Particles, ExplosionPresetValues) {
    auto e = ParticleSystem::createExplosion(300);
    const ParticleConfig& c = e->config();
    EXPECT_DOUBLE_EQ(c.duration, 0.1);
    EXPECT_DOUBLE_EQ(c.emissionRate, 3000);
    EXPECT_EQ(c.gravity, Vec2(0, 0));
    EXPECT_FLOAT_EQ(c.speed, 70);
    EXPECT_FLOAT_EQ(c.speedVar, 40);
    EXPECT_FLOAT_EQ(c.radialAccel, 0);
    EXPECT_FLOAT_EQ(c.tangentialAccel, 0);
    EXPECT_DOUBLE_EQ(c.lifeVar, 2);
    EXPECT_FLOAT_EQ(c.startSizeVar, 10);
    EXPECT_FLOAT_EQ(c.startColorVar.r, 0.5f);
    EXPECT_FLOAT_EQ(c.startColorVar.a, 0.0f);
    EXPECT_FLOAT_EQ(c.endColorVar.g, 0.5f);
    EXPECT_EQ(c.posVar, Vec2(0, 0));
    EXPECT_FALSE(c.additive);
}

TEST(Particles, FireworksPresetValues) {
    auto f = ParticleSystem::createFireworks(1000);
    const ParticleConfig& c = f->config();
    EXPECT_DOUBLE_EQ(c.duration, -1);
    EXPECT_NEAR(c.emissionRate, 1000 / 3.5, 1e-9);
    EXPECT_EQ(c.gravity, Vec2(0, -90));
    EXPECT_FLOAT_EQ(c.speed, 180);
    EXPECT_FLOAT_EQ(c.speedVar, 50);
    EXPECT_DOUBLE_EQ(c.lifeVar, 1);
    EXPECT_FLOAT_EQ(c.startSizeVar, 2);
    EXPECT_FLOAT_EQ(c.startColor.a, 1.0f);
    EXPECT_FLOAT_EQ(c.startColorVar.a, 0.1f);
    EXPECT_FLOAT_EQ(c.endColor.r, 0.1f);
    EXPECT_FLOAT_EQ(c.endColorVar.a, 0.2f);
    EXPECT_FALSE(c.additive);
}

TEST(Particles, StarBurstEmitsItsThreeHundredInATenthOfASecond) {
    auto e = ParticleSystem::createExplosion(300);
    e->config().life = 10, e->config().lifeVar = 0;
    run(*e, 0.05);
    EXPECT_GT(e->particleCount(), 100u);
    EXPECT_LT(e->particleCount(), 200u);
    run(*e, 0.1);
    EXPECT_FALSE(e->isActive());
    EXPECT_GE(e->particleCount(), 295u);
    EXPECT_LE(e->particleCount(), 300u);
}

TEST(Particles, FireworksOfAThousandEmitAboutTwoHundredEightySixASecond) {
    auto f = ParticleSystem::createFireworks(1000);
    f->config().life = 100, f->config().lifeVar = 0;
    run(*f, 1.0);
    EXPECT_NEAR(double(f->particleCount()), 285.7, 2);
    run(*f, 1.0);
    EXPECT_NEAR(double(f->particleCount()), 571.4, 2);
}

TEST(Particles, StopEndsEmissionWhileLiveParticlesLiveOn) {
    auto f = ParticleSystem::createFireworks(1000);
    f->config().life = 1.0, f->config().lifeVar = 0;
    run(*f, 0.5);
    size_t live = f->particleCount();
    f->stopSystem();
    run(*f, 0.7);
    EXPECT_FALSE(f->isActive());
    EXPECT_GT(f->particleCount(), 0u);
    EXPECT_LT(f->particleCount(), live);
    run(*f, 1.0);
    EXPECT_EQ(f->particleCount(), 0u);
    f->resetSystem();
    EXPECT_TRUE(f->isActive());
    run(*f, 0.5);
    EXPECT_GT(f->particleCount(), 100u);
}

TEST(Particles, ParticlesDrawnWithANegativeLifeDieAtOnce) {
    auto f = ParticleSystem::createFireworks(3000);
    f->config().life = 0.000001;  // with a variance of 1 s, about half the draws are negative
    run(*f, 3.0);
    // Emitted about 857 a second; those that live at all live under a second.
    EXPECT_LT(f->particleCount(), 600u);
    EXPECT_GT(f->particleCount(), 200u);
}

}  // namespace

// Particle presets and emission over time: what each preset's particles do, watched frame by frame.
#include "engine/scene/particles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace eng;

namespace {

void run(ParticleSystem& p, double seconds) {
    for (int i = 0; i < int(seconds * 60 + 0.5); ++i) p.update(1.0 / 60);
}

// Degrees from +x, 0 to 360.
float headingOf(Vec2 v) {
    float deg = std::atan2(v.y, v.x) * 180.f / float(M_PI);
    return deg < 0 ? deg + 360 : deg;
}

class Presets : public ::testing::Test {
protected:
    void SetUp() override { ParticleSystem::seedRandom(12345); }
};

// The star burst: a tenth of a second of emission from the emitter's place, outward in every
// direction at 30 to 110 points a second with nothing pulling, each star keeping its size
// (5 to 25) while it fades from opaque, and gone after 3 to 7 seconds.
TEST_F(Presets, AnExplosionFliesOutEvenlyAndFades) {
    auto e = ParticleSystem::createExplosion(300);
    e->setPosition(320, 548);
    run(*e, 0.2);
    EXPECT_FALSE(e->isActive());
    const auto& ps = e->particles();
    const size_t count = ps.size();
    ASSERT_GE(count, 295u);
    int quadrant[4] = {};
    std::vector<ParticleSystem::Particle> early(ps.begin(), ps.end());
    for (const auto& p : ps) {
        EXPECT_EQ(p.start, Vec2(320, 548));
        EXPECT_GE(p.dir.length(), 30 - 1e-3);
        EXPECT_LE(p.dir.length(), 110 + 1e-3);
        EXPECT_GE(p.size, 5 - 1e-3);
        EXPECT_LE(p.size, 25 + 1e-3);
        EXPECT_GT(p.color.a, 0.9f);
        ++quadrant[int(headingOf(p.pos - p.start) / 90) % 4];
    }
    for (int q : quadrant) EXPECT_GT(q, 40) << "every direction gets its share";
    run(*e, 1.0);
    ASSERT_EQ(e->particles().size(), count);  // no life is shorter than 3 s
    for (size_t i = 0; i < count; ++i) {
        EXPECT_EQ(ps[i].dir, early[i].dir);
        EXPECT_FLOAT_EQ(ps[i].size, early[i].size);
        EXPECT_LT(ps[i].color.a, early[i].color.a);
    }
    run(*e, 6.0);
    EXPECT_EQ(e->particles().size(), 0u);
}

// Fireworks: sparks leave upward within 20 degrees of vertical at 130 to 230 points a second,
// fall under a pull of 90 points a second squared, sized 6 to 10, and live 2.5 to 4.5 seconds.
TEST_F(Presets, FireworksRiseInANarrowConeAndFallUnderGravity) {
    auto f = ParticleSystem::createFireworks(1000);
    const float frame = 1.0f / 60, gravity = 90;
    float lowest = 360, highest = 0;
    size_t seen = 0;
    for (int i = 0; i < 60; ++i) {
        f->update(frame);
        const auto& ps = f->particles();
        for (size_t k = seen; k < ps.size(); ++k) {
            // A spark born this frame has felt one frame of the pull.
            Vec2 launch = ps[k].dir + Vec2(0, gravity * frame);
            EXPECT_GE(launch.length(), 130 - 1e-2);
            EXPECT_LE(launch.length(), 230 + 1e-2);
            lowest = std::min(lowest, headingOf(launch));
            highest = std::max(highest, headingOf(launch));
            EXPECT_GE(ps[k].size, 6 - 1e-3);
            EXPECT_LE(ps[k].size, 10 + 1e-3);
            EXPECT_GT(ps[k].color.a, 0.85f);
        }
        seen = ps.size();
    }
    EXPECT_GE(lowest, 70 - 1e-2);
    EXPECT_LE(highest, 110 + 1e-2);
    EXPECT_LT(lowest, 75);  // the whole cone is used
    EXPECT_GT(highest, 105);
    std::vector<ParticleSystem::Particle> before(f->particles().begin(), f->particles().end());
    run(*f, 1.0);
    const auto& ps = f->particles();
    for (size_t k = 0; k < before.size(); ++k) {
        EXPECT_FLOAT_EQ(ps[k].dir.x, before[k].dir.x);
        EXPECT_NEAR(ps[k].dir.y, before[k].dir.y - gravity, 0.05);
    }
    // Stopped at 2 s: nothing born so far dies before 2.5 s, and everything is gone by 6.5 s.
    f->stopSystem();
    size_t live = f->particles().size();
    run(*f, 0.4);
    EXPECT_EQ(f->particles().size(), live);
    run(*f, 4.2);
    EXPECT_EQ(f->particles().size(), 0u);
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

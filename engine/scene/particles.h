// Particle emitters in gravity mode, with the explosion and fireworks presets. Particles live in
// the emitter's parent space, so moving the emitter does not drag the particles already out.
// One emitter's particles are drawn in one batched call.
#pragma once

#include <memory>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/scene/node.h"

namespace eng {

struct ParticleConfig {
    int totalParticles = 0;
    double duration = -1;     // seconds of emission; -1 emits without end
    double emissionRate = 0;  // particles per second
    Vec2 gravity;
    float speed = 0, speedVar = 0;
    float angle = 0, angleVar = 0;  // degrees, 0 along +x, 90 straight up
    float radialAccel = 0, radialAccelVar = 0;
    float tangentialAccel = 0, tangentialAccelVar = 0;
    Vec2 posVar;
    double life = 1, lifeVar = 0;
    float startSize = 10, startSizeVar = 0;
    float endSize = -1, endSizeVar = 0;  // -1: the same as the start size
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
    Color4F startColor, startColorVar{0, 0, 0, 0}, endColor, endColorVar{0, 0, 0, 0};
    bool additive = false;
};

class ParticleSystem : public Node {
public:
    static constexpr float kSizeEqualToStart = -1;

    // The presets: emission rate is fixed here, from the count given.
    static std::unique_ptr<ParticleSystem> createExplosion(int totalParticles);
    static std::unique_ptr<ParticleSystem> createFireworks(int totalParticles);
    explicit ParticleSystem(const ParticleConfig& config);

    ParticleConfig& config() { return config_; }
    const ParticleConfig& config() const { return config_; }
    void setTotalParticles(int n);
    void setTexture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }
    const std::shared_ptr<Texture>& texture() const { return texture_; }

    // Starts emitting again from the beginning (live particles are cleared).
    void resetSystem();
    // Ends the emission; live particles live out their lives.
    void stopSystem();
    bool isActive() const { return active_; }
    size_t particleCount() const { return particles_.size(); }

    void update(double dt) override;
    void draw(RenderContext& ctx, const Affine& world, float opacity) override;
    const char* kind() const override { return "particles"; }
    void textures(std::vector<std::shared_ptr<Texture>>& out) const override {
        if (texture_) out.push_back(texture_);
    }
    std::string assetName() const override;
    void dumpFields(nlohmann::json& out) const override;

    // The engine's own texture: a soft round dot.
    static std::shared_ptr<Texture> defaultTexture();
    // Reseeds the engine's particle generator (tests).
    static void seedRandom(unsigned seed);

    // One live particle: where it is (the parent's space) and where it was born, its velocity
    // (dir, points per second), colour, size, spin and the seconds it has left.
    struct Particle {
        Vec2 pos, start, dir;
        Color4F color, deltaColor;
        float size, deltaSize, rotation, deltaRotation, radialAccel, tangentialAccel;
        double timeToLive;
    };
    // The live particles, in no particular order (tests look at what the emitter does).
    const std::vector<Particle>& particles() const { return particles_; }

private:
    void addParticle();

    ParticleConfig config_;
    std::shared_ptr<Texture> texture_;
    std::vector<Particle> particles_;
    bool active_ = true;
    double elapsed_ = 0, emitCounter_ = 0;
};

}  // namespace eng

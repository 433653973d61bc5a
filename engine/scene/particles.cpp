/*
 * Turns a ParticleConfig into moving, fading squares. update() first emits through addParticle(),
 * which rolls a particle's start values and per-second changes once, then ages and steps the whole
 * list, newcomers included, by the same frame time. draw() reads that list and builds two
 * triangles per particle for one batched call. All emitters share one random generator, so after
 * seedRandom() the results depend on the order in which numbers are drawn.
 */
#include "engine/scene/particles.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "engine/render/renderer.h"

namespace eng {
namespace {

// The engine's own generator (xorshift32), so particles never disturb the game's C generator.
uint32_t rngState = 0x9E3779B9u;
// One xorshift step on the shared state. The top 24 bits are kept because a float holds them
// exactly, so the result runs from 0 up to but not including 1.
float random01() {
    rngState ^= rngState << 13;
    rngState ^= rngState >> 17;
    rngState ^= rngState << 5;
    return float(rngState >> 8) / float(1u << 24);
}
float randomMinus1To1() {
    return random01() * 2.f - 1.f;
}
float clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}

}  // namespace

void ParticleSystem::seedRandom(unsigned seed) {
    // Zero would stay zero through every shift and xor, making random01() return 0 each time, so
    // it is replaced by the start state.
    rngState = seed ? seed : 0x9E3779B9u;
}

std::unique_ptr<ParticleSystem> ParticleSystem::createExplosion(int total) {
    ParticleConfig c;
    c.totalParticles = total;
    c.duration = 0.1;
    // Needs the duration set above: 100 particles over 0.1 s gives 1000 per second, so the count
    // goes out in one short burst.
    c.emissionRate = total / c.duration;
    c.gravity = {0, 0};
    c.speed = 70, c.speedVar = 40;
    c.angle = 90, c.angleVar = 360;
    c.life = 5.0, c.lifeVar = 2;
    c.startSize = 15, c.startSizeVar = 10, c.endSize = kSizeEqualToStart;
    c.startColor = {0.7f, 0.1f, 0.2f, 1.0f};
    c.startColorVar = {0.5f, 0.5f, 0.5f, 0.0f};
    c.endColor = {0.5f, 0.5f, 0.5f, 0.0f};
    c.endColorVar = {0.5f, 0.5f, 0.5f, 0.0f};
    c.additive = false;
    return std::make_unique<ParticleSystem>(c);
}

std::unique_ptr<ParticleSystem> ParticleSystem::createFireworks(int total) {
    ParticleConfig c;
    c.totalParticles = total;
    c.duration = -1;
    c.gravity = {0, -90};
    c.angle = 90, c.angleVar = 20;
    c.speed = 180, c.speedVar = 50;
    c.life = 3.5, c.lifeVar = 1;
    // Births balance deaths at the average life: 350 particles living 3.5 s need 100 new ones per
    // second to keep the count near full.
    c.emissionRate = total / c.life;
    c.startColor = {0.5f, 0.5f, 0.5f, 1.0f};
    c.startColorVar = {0.5f, 0.5f, 0.5f, 0.1f};
    c.endColor = {0.1f, 0.1f, 0.1f, 0.2f};
    c.endColorVar = {0.1f, 0.1f, 0.1f, 0.2f};
    c.startSize = 8, c.startSizeVar = 2, c.endSize = kSizeEqualToStart;
    c.additive = false;
    return std::make_unique<ParticleSystem>(c);
}

ParticleSystem::ParticleSystem(const ParticleConfig& config) : config_(config), texture_(defaultTexture()) {
    particles_.reserve(size_t(std::max(0, config_.totalParticles)));
}

void ParticleSystem::setTotalParticles(int n) {
    config_.totalParticles = std::max(0, n);
    // Surplus particles vanish at once from the end of the list, which need not hold the youngest,
    // as update() reorders it.
    if (particles_.size() > size_t(config_.totalParticles)) particles_.resize(size_t(config_.totalParticles));
    particles_.reserve(size_t(config_.totalParticles));
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = config_.duration;
    emitCounter_ = 0;
}

void ParticleSystem::addParticle() {
    const ParticleConfig& c = config_;
    Particle p{};
    p.timeToLive = std::max(0.0, c.life + c.lifeVar * randomMinus1To1());
    p.start = position();
    p.pos = {p.start.x + c.posVar.x * randomMinus1To1(), p.start.y + c.posVar.y * randomMinus1To1()};
    Color4F s{clamp01(c.startColor.r + c.startColorVar.r * randomMinus1To1()),
              clamp01(c.startColor.g + c.startColorVar.g * randomMinus1To1()),
              clamp01(c.startColor.b + c.startColorVar.b * randomMinus1To1()),
              clamp01(c.startColor.a + c.startColorVar.a * randomMinus1To1())};
    Color4F e{clamp01(c.endColor.r + c.endColorVar.r * randomMinus1To1()),
              clamp01(c.endColor.g + c.endColorVar.g * randomMinus1To1()),
              clamp01(c.endColor.b + c.endColorVar.b * randomMinus1To1()),
              clamp01(c.endColor.a + c.endColorVar.a * randomMinus1To1())};
    // A variance as large as the life can give a time to live of 0; the floor keeps the divisions
    // below finite.
    float ttl = float(std::max(p.timeToLive, 1e-9));
    p.color = s;
    p.deltaColor = {(e.r - s.r) / ttl, (e.g - s.g) / ttl, (e.b - s.b) / ttl, (e.a - s.a) / ttl};
    float startSize = std::max(0.f, c.startSize + c.startSizeVar * randomMinus1To1());
    p.size = startSize;
    // With the marker value endSizeVar draws no random number, so switching it on or off shifts
    // the rest of a seeded sequence.
    if (c.endSize == kSizeEqualToStart)
        p.deltaSize = 0;
    else
        p.deltaSize = (std::max(0.f, c.endSize + c.endSizeVar * randomMinus1To1()) - startSize) / ttl;
    float spinStart = c.startSpin + c.startSpinVar * randomMinus1To1();
    float spinEnd = c.endSpin + c.endSpinVar * randomMinus1To1();
    p.rotation = spinStart;
    p.deltaRotation = (spinEnd - spinStart) / ttl;
    float a = (c.angle + c.angleVar * randomMinus1To1()) * float(M_PI) / 180.f;
    float speed = c.speed + c.speedVar * randomMinus1To1();
    p.dir = {std::cos(a) * speed, std::sin(a) * speed};
    p.radialAccel = c.radialAccel + c.radialAccelVar * randomMinus1To1();
    p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVar * randomMinus1To1();
    particles_.push_back(p);
}

void ParticleSystem::update(double dt) {
    if (active_ && config_.emissionRate > 0) {
        double rate = 1.0 / config_.emissionRate;
        // Time is saved up only while there is room, so a full emitter stops building a backlog.
        // At 100 per second, rate is 0.01 s: a 0.016 s frame emits one and carries 0.006 s over.
        if (particles_.size() < size_t(config_.totalParticles)) emitCounter_ += dt;
        while (particles_.size() < size_t(config_.totalParticles) && emitCounter_ > rate) {
            addParticle();
            emitCounter_ -= rate;
        }
        elapsed_ += dt;
        // The small margin absorbs rounding: ten frames of 0.01 s add up to a hair under 0.1. A
        // duration of 0 still gets the round of emission above.
        if (config_.duration >= 0 && config_.duration < elapsed_ + 1e-9) stopSystem();
    }
    float fdt = float(dt);
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // Order does not matter for drawing speed; swap-remove keeps the pass linear.
            p = particles_.back();
            particles_.pop_back();
            // i stays where it is, since the slot now holds the former last particle, which has
            // not been stepped in this frame.
            continue;
        }
        Vec2 radial;
        Vec2 off = p.pos - p.start;
        // A particle still at its birthplace has no outward direction, and normalising would
        // divide by zero.
        if (off.x != 0 || off.y != 0) radial = off * (1.f / off.length());
        // The outward unit vector turned a quarter left; it must be taken before radial is scaled
        // below.
        Vec2 tangential{-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel};
        radial = radial * p.radialAccel;
        Vec2 acc = radial + tangential + config_.gravity;
        p.dir = p.dir + acc * fdt;
        p.pos = p.pos + p.dir * fdt;
        p.color.r += p.deltaColor.r * fdt, p.color.g += p.deltaColor.g * fdt;
        p.color.b += p.deltaColor.b * fdt, p.color.a += p.deltaColor.a * fdt;
        p.size = std::max(0.f, p.size + p.deltaSize * fdt);
        p.rotation += p.deltaRotation * fdt;
        ++i;
    }
}

void ParticleSystem::draw(RenderContext& ctx, const Affine&, float opacity) {
    if (particles_.empty() || !texture_) return;
    // Particles are in the parent's space.
    Affine toWorld = parent() ? parent()->nodeToWorldTransform() : Affine();
    static std::vector<SDL_Vertex> v;
    v.clear();
    v.reserve(particles_.size() * 6);
    for (const Particle& p : particles_) {
        float h = p.size * 0.5f;
        // Negated, so a positive rotation turns clockwise with y up.
        float rad = -p.rotation * float(M_PI) / 180.f;
        float cs = std::cos(rad) * h, sn = std::sin(rad) * h;
        // cs and sn already carry the half size. Unrotated, the corners run bottom left, bottom
        // right, top right, top left; uv follows the same order, with v at 1 along the bottom
        // because picture rows run down.
        Vec2 corner[4] = {{-cs + sn, -sn - cs}, {cs + sn, sn - cs}, {cs - sn, sn + cs}, {-cs - sn, -sn + cs}};
        SDL_Color col{Uint8(clamp01(p.color.r) * 255), Uint8(clamp01(p.color.g) * 255), Uint8(clamp01(p.color.b) * 255),
                      Uint8(clamp01(p.color.a * opacity) * 255)};
        static const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        SDL_Vertex q[4];
        for (int k = 0; k < 4; ++k) {
            Vec2 px = ctx.toPixels(toWorld.apply(p.pos + corner[k]));
            q[k].position = {px.x, px.y};
            q[k].color = col;
            q[k].tex_coord = {uv[k][0], uv[k][1]};
        }
        v.push_back(q[0]), v.push_back(q[1]), v.push_back(q[2]);
        v.push_back(q[0]), v.push_back(q[2]), v.push_back(q[3]);
    }
    ctx.drawTriangles(texture_.get(), v, config_.additive);
}

std::string ParticleSystem::assetName() const {
    return texture_ ? texture_->name() : std::string();
}

void ParticleSystem::dumpFields(nlohmann::json& out) const {
    out["active"] = active_;
    out["particles"] = particles_.size();
}

std::shared_ptr<Texture> ParticleSystem::defaultTexture() {
    static std::shared_ptr<Texture> dot = [] {
        const int n = 32;
        std::vector<uint8_t> px(n * n * 4);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                float dx = (x + 0.5f - n / 2.f) / (n / 2.f), dy = (y + 0.5f - n / 2.f) / (n / 2.f);
                float d = std::sqrt(dx * dx + dy * dy);
                float a = std::clamp(1.f - d, 0.f, 1.f);
                uint8_t* p = &px[(y * n + x) * 4];
                p[0] = p[1] = p[2] = 255;
                // Smoothstep from rim to centre: halfway out, a is 0.5 and alpha 128; from the rim
                // outwards it is 0, so the square's corners do not show.
                p[3] = uint8_t(std::lround(a * a * (3 - 2 * a) * 255));
            }
        return Texture::fromPixels("particle_dot", n, n, px.data());
    }();
    return dot;
}

}  // namespace eng

// Particle emission and motion. Each effect has its own random sequence, so effects
// never shift the game's random numbers and a run stays the same run.
#include "engine/render/particle_effect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/render_world.h"

namespace engine {

float ParticleEffect::random01() {
    // xorshift32: plenty for where sparks fly.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

namespace {

// FNV-1a over the object's path ("/Root/Child/..."), walked without building the string:
// a spawned effect is seeded on the frame it appears.
void hashPath(const GameObject& o, std::uint32_t& h) {
    if (const GameObject* p = o.parent()) hashPath(*p, h);
    h = (h ^ static_cast<unsigned char>('/')) * 16777619u;
    for (char ch : o.name) h = (h ^ static_cast<unsigned char>(ch)) * 16777619u;
}

}  // namespace

void ParticleEffect::onEnable() {
    if (rng_ == 0) {
        // Seeded from the object's path so a run's sparks do not depend on other engines.
        std::uint32_t h = 2166136261u;
        hashPath(gameObject(), h);
        rng_ = h ? h : 0x9e3779b9u;
    }
    if (particles_.capacity() == 0) reserveRoom();
    RenderWorld::of(engine()).add(*this);
    if (playOnEnable) play();
}

void ParticleEffect::onStart() {
    if (playOnStart) play();
}

void ParticleEffect::restart() {
    rng_ = 0;
    replay_ = playOnStart;
    replayAfterFrame_ = engine().time().frame;
}

void ParticleEffect::onDisable() {
    if (auto* w = engine().system<RenderWorld>()) w->remove(*this);
    playing_ = emitting_ = false;
    replay_ = false;
    hasLastPosition_ = false;
    particles_.clear();
}

void ParticleEffect::onUpdate() {
    // An idle effect (nothing out, nothing to emit, no replay due) has nothing to move.
    if (!replay_ && !playing_ && !emitting_ && particles_.empty()) return;
    // A fresh copy plays in the engine's start pass of its next frame, before any update;
    // the first update of that frame is the same moment for the particles.
    if (replay_ && engine().time().frame > replayAfterFrame_) {
        replay_ = false;
        play();
    }
    simulate(static_cast<float>(engine().time().deltaTime));
}

void ParticleEffect::play() {
    if (playing_ && emitting_) return;
    playing_ = emitting_ = true;
    elapsed_ = 0;
    emitDebt_ = 0;
    if (burst > 0) emit(burst);
}

void ParticleEffect::stop() {
    playing_ = emitting_ = false;
    emitDebt_ = 0;
    hasLastPosition_ = false;
}

void ParticleEffect::reserveRoom() {
    const float steady = rate > 0 && startLifetime > 0 ? std::ceil(rate * startLifetime) + 1 : 0;
    const float room = std::min(static_cast<float>(std::max(burst, 0)) + steady, static_cast<float>(std::max(maxParticles, 0)));
    particles_.reserve(static_cast<std::size_t>(room));
}

void ParticleEffect::emit(int count) {
    if (count <= 0) return;  // most frames of a steady rate owe no whole particle yet
    const Transform& t = transform();
    Vec3 origin = t.position();
    Quat rot = t.rotation();
    float cone = std::clamp(spread, 0.0f, 180.0f) * kDeg2Rad;
    // Room for the whole emission at once (a burst would otherwise grow the list step by step).
    const int room = std::clamp(static_cast<int>(particles_.size()) + count, 0, std::max(maxParticles, 0));
    const auto want = static_cast<std::size_t>(room);
    if (want > particles_.capacity()) particles_.reserve(std::max(want, 2 * particles_.capacity()));
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        // A direction in the cone about +z, spread evenly over its solid angle.
        float cosA = 1 - random01() * (1 - std::cos(cone));
        float sinA = std::sqrt(std::max(0.0f, 1 - cosA * cosA));
        float phi = random01() * 2 * kPi;
        Vec3 dir = rot * Vec3{sinA * std::cos(phi), sinA * std::sin(phi), cosA};
        particles_.push_back({origin, dir * startSpeed, 0, std::max(0.0f, startLifetime)});
    }
}

void ParticleEffect::simulate(float dt) {
    if (dt <= 0) return;
    Vec3 g{0, -9.81f * gravityModifier, 0};
    // One pass: each particle moves on, and those still alive close up in their order.
    std::size_t kept = 0;
    for (Particle p : particles_) {
        p.age += dt;
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        if (!(p.age >= p.lifetime)) particles_[kept++] = p;
    }
    particles_.resize(kept);

    if (emitting_) {
        float span = dt;
        if (!looping && elapsed_ + dt > duration) span = std::max(0.0f, duration - elapsed_);
        elapsed_ += dt;
        emitDebt_ += static_cast<double>(rate) * span;
        if (rateOverDistance > 0) {
            Vec3 here = transform().position();
            if (hasLastPosition_) emitDebt_ += static_cast<double>(rateOverDistance) * distance(here, lastPosition_);
            lastPosition_ = here;
            hasLastPosition_ = true;
        }
        // A hair of slack, so 50 frames of 0.4 owed make 20 particles and not 19.
        int n = static_cast<int>(emitDebt_ + 1e-6);
        emitDebt_ = std::max(0.0, emitDebt_ - n);
        emit(n);
        if (!looping && elapsed_ >= duration) emitting_ = false;
    }
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

Color ParticleEffect::colorOf(const Particle& p) const {
    float life = p.lifetime > 0 ? clamp01(p.age / p.lifetime) : 1;
    return {color.r, color.g, color.b, color.a * (1 - life)};
}

float ParticleEffect::sizeOf(const Particle& p) const {
    float life = p.lifetime > 0 ? clamp01(p.age / p.lifetime) : 1;
    return startSize * (0.6f + growth * life);
}

}  // namespace engine

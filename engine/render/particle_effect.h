// A particle effect (muzzle flashes, shots, splashes): particles leave the object along
// its forward axis in a cone, fly at the start speed and fade out over their lifetime.
// The simulation runs in game time and needs no GPU; the renderer draws the particles
// as camera-facing billboards.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age = 0;
    float lifetime = 1;
};

class ParticleEffect : public Component {
public:
    float startSpeed = 5;
    float startLifetime = 1;  // seconds
    float rate = 10;          // particles per second while emitting
    bool looping = false;
    float duration = 1;       // seconds of emission per play when not looping
    Color color{1, 0.85f, 0.4f, 1};
    float startSize = 0.3f;   // world units across
    float spread = 15;        // half-angle of the emission cone, degrees
    float gravityModifier = 0;
    int burst = 0;            // particles emitted at once on each play
    bool playOnStart = false;
    bool playOnEnable = false;  // plays each time its object is switched on (a flash)
    int maxParticles = 1000;
    // Particles per world unit the object travels while emitting (a wake, a trail):
    // nothing comes out while it stands still.
    float rateOverDistance = 0;
    float growth = 0.8f;      // size at the end of a life: startSize * (0.6 + growth)
    bool additive = false;    // light that adds up (flashes, sparks, tracers) rather than covers

    void play();
    // Emission stops; particles already out live their lifetime.
    void stop();
    // Removes every particle at once.
    void clear() { particles_.clear(); }
    void emit(int count);
    // Makes room ahead of time for what a play has out at once (its burst and a
    // lifetime of steady emission), so playing allocates nothing. Done on the first
    // switch-on; an effect kept switched off for reuse can ask for it earlier.
    void reserveRoom();
    // Makes the effect, switched off, behave as a fresh copy of itself when it is next
    // switched on: its random sequence from the start, and a play on start from the
    // following frame. Lets an effect shown again and again (sparks) be kept and reused.
    void restart();
    // True from play until stop, or until a non-looping play has emitted its duration
    // and its last particle has died.
    [[nodiscard]] bool isPlaying() const { return playing_; }

    // With a constant start lifetime (the only kind here) the multiplier is the lifetime
    // in seconds itself, so code can make particles die where a shot hits.
    [[nodiscard]] float startLifetimeMultiplier() const { return startLifetime; }
    void setStartLifetimeMultiplier(float seconds) { startLifetime = seconds; }

    [[nodiscard]] const std::vector<Particle>& particles() const { return particles_; }
    // The colour of a particle as it ages: the effect's colour fading to clear.
    [[nodiscard]] Color colorOf(const Particle& p) const;
    [[nodiscard]] float sizeOf(const Particle& p) const;

    // Advances the particles by `dt` game seconds (the update hook does this each frame).
    void simulate(float dt);

protected:
    void onEnable() override;
    void onStart() override;
    void onUpdate() override;
    void onDisable() override;

private:
    [[nodiscard]] float random01();
    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    float elapsed_ = 0;
    double emitDebt_ = 0;  // fractional particles owed by the rate
    Vec3 lastPosition_{};
    bool hasLastPosition_ = false;
    std::uint32_t rng_ = 0;
    bool replay_ = false;              // restart(): play in the first update after this frame
    std::uint64_t replayAfterFrame_ = 0;
};

}  // namespace engine

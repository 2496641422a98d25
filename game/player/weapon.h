// The player's hit-scan gun on a shooting form: while fire is held it shoots along the
// hub's aim at a set interval, hurts the first thing hit within range (never the
// player's own robot) and fits its shot effect to the distance.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/player/impact_pool.h"

namespace engine {
class ParticleEffect;
class Physics;
}

class Character;

class Weapon : public engine::Component {
public:
    static constexpr float kRange = 100.0f;
    static constexpr double kImpactSeconds = 1.0;  // an impact's sparks live this long

    float power = 0;
    float fireRate = 0;
    engine::Ref<engine::ParticleEffect> shootEffect;
    // Designer-set, each optional: the flash at the muzzle, the sparks spawned where a
    // shot lands (a template), and the mark on the crosshair when a shot hurts.
    engine::Ref<engine::ParticleEffect> muzzleFlash;
    engine::Ref<engine::GameObject> impact;
    engine::Ref<engine::GameObject> hitMarker;
    float hitMarkerSeconds = 0.15f;

    void Shoot(engine::Vec3 direction);

    [[nodiscard]] float sinceLastShot() const { return timer; }

protected:
    void onStart() override;
    void onUpdate() override;

private:
    [[nodiscard]] engine::Vec3 shotOrigin(engine::Physics& physics) const;

    void spawnImpact(engine::Vec3 at, engine::Vec3 normal);
    void markHit();

    float timer = 0;
    float markerLeft_ = 0;
    engine::Ref<Character> playerHolder;
    ImpactPool impacts_;
};

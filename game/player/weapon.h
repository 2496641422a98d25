// The player's hit-scan gun on a shooting form: while fire is held it shoots along the
// hub's aim at a set interval, hurts the first thing hit within range (never the
// player's own robot) and fits its shot effect to the distance.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class ParticleEffect;
class Physics;
}

class Character;

class Weapon : public engine::Component {
public:
    static constexpr float kRange = 100.0f;

    float power = 0;
    float fireRate = 0;
    engine::Ref<engine::ParticleEffect> shootEffect;

    void Shoot(engine::Vec3 direction);

    [[nodiscard]] float sinceLastShot() const { return timer; }

protected:
    void onStart() override;
    void onUpdate() override;

private:
    [[nodiscard]] engine::Vec3 shotOrigin(engine::Physics& physics) const;

    float timer = 0;
    engine::Ref<Character> playerHolder;
};

// A ranged enemy's gun: fires at its own rate from the muzzle towards the player's live
// form with a small spread, hurting only what is tagged "Player" and marking hits on
// "Player" and "Car" with a short-lived impact effect. The shot goes through the middle
// of the form's body, and the spread is sized to it: a standing robot is aimed at as it
// always was, a low jet ski no longer has half the shots pass over it. With `AimLag` the
// aim follows a moving form a moment behind, and `Lead` aims ahead of it by its speed:
// a fast, weaving jet ski is harder to hit than one that sits still.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/player/impact_pool.h"

namespace engine {
class AudioSource;
struct AudioClip;
class ParticleEffect;
}  // namespace engine

class GunScript : public engine::Component {
public:
    static constexpr double kImpactLifetime = 2.0;
    static constexpr float kMuzzleRaise = 1.0f;

    float Damage = 1;
    float Range = 100;
    engine::Ref<engine::ParticleEffect> MuzzleFlash;
    engine::Ref<engine::GameObject> Impact;
    float FireRate = 1;
    std::shared_ptr<const engine::AudioClip> FireSound;
    float AimLag = 0;  // seconds the aim takes to settle on the form (0: at once)
    float Lead = 0;    // seconds of the form's velocity aimed ahead of it

    void Shoot();
    // A shot at the player's live form, which the caller has looked up (Shoot looks it up).
    void shootAt(engine::GameObject& form);
    // Where on a form a shot is aimed: the middle of its solid collider.
    [[nodiscard]] static engine::Vec3 bodyCentre(const engine::GameObject& form);
    // Whether a shot from the muzzle at the form would meet the form before anything else.
    [[nodiscard]] bool clearShotAt(const engine::GameObject& form) const;

    // For tests and inspection.
    [[nodiscard]] engine::GameObject* lastImpact() const { return temporaryImpact.get(); }
    [[nodiscard]] double nextTimeToFire() const { return NextTimeToFire; }
    [[nodiscard]] engine::Vec3 aim() const { return fwd; }

protected:
    void onStart() override;

private:
    engine::Ref<engine::GameObject> temporaryImpact;
    ImpactPool impacts_;
    double NextTimeToFire = 0.5;
    engine::Ref<engine::AudioSource> GunPlay;
    engine::Vec3 fwd{};
    engine::Vec3 tracked_{};      // where the aim has got to on the form's body
    double trackedAt_ = -1;       // game clock of the last aim, -1 never
};

// A scene-editor aid: keeps picking a random point on the ground disc around its object.
class RandomPosition : public engine::Component {
public:
    float radius = 0;

    void ApplyRandomPosition();
    [[nodiscard]] engine::Vec3 point() const { return pos; }

protected:
    void onStart() override;

private:
    engine::Vec3 pos{};
};

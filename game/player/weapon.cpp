// The player's shot: effect and sound, the ray, damage to what was hit and the enemy
// health bar, and the effect's reach fitted to the hit.
#include "game/player/weapon.h"

#include <optional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/particle_effect.h"
#include "engine/ui/slider.h"
#include "game/level/sound_manager.h"
#include "game/player/character.h"
#include "game/player/damage_lookup.h"
#include "game/player/tps_controller.h"

void Weapon::onStart() {
    playerHolder = getComponentInParent<Character>();
    if (!shootEffect) engine().log().print("{}: Weapon: no shootEffect; shots show nothing", gameObject().path());
}

void Weapon::onUpdate() {
    timer += static_cast<float>(engine().time().deltaTime);
    if (markerLeft_ > 0) {
        markerLeft_ -= static_cast<float>(engine().time().deltaTime);
        if (markerLeft_ <= 0 && hitMarker) hitMarker->setActive(false);
    }
    if (!engine::Input::of(engine()).virtualButton("Jump") || !(timer > fireRate)) return;
    if (!playerHolder) {
        engine().log().print("{}: Weapon: no player hub (Character) above it", gameObject().path());
        timer = 0;
        return;
    }
    Shoot(playerHolder->direction);
}

namespace {

bool partOfOwnRobot(const engine::RaycastHit& hit) {
    return hit.object && hit.object->getComponentInParent<TPSController>() != nullptr;
}

// The nearest hit along the ray that is not the player's own robot.
std::optional<engine::RaycastHit> firstHit(engine::Physics& physics, engine::Vec3 from, engine::Vec3 direction,
                                           float reach) {
    engine::RaycastQuery ray;
    ray.origin = from;
    ray.direction = direction;
    ray.maxDistance = reach;
    thread_local std::vector<engine::RaycastHit> hits;  // kept: a shot allocates nothing
    physics.raycastAll(ray, hits);
    for (auto& hit : hits)
        if (!partOfOwnRobot(hit)) return hit;
    return std::nullopt;
}

}  // namespace

// Where the shot leaves: the muzzle, unless something stands between the form's centre
// line and the muzzle (the robot pressed against a wall has its gun inside it); then
// from the centre line at the muzzle's height, so the wall stops the shot.
engine::Vec3 Weapon::shotOrigin(engine::Physics& physics) const {
    engine::Vec3 muzzle = transform().position();
    const engine::GameObject* form = gameObject().parent();
    if (!form) return muzzle;
    engine::Vec3 centre = form->transform.position();
    centre.y = muzzle.y;
    engine::Vec3 out = muzzle - centre;
    float reach = out.length();
    if (reach < 1e-4f) return muzzle;
    return firstHit(physics, centre, out, reach) ? centre : muzzle;
}

void Weapon::Shoot(engine::Vec3 direction) {
    engine::Physics& physics = engine::Physics::of(engine());
    engine::Vec3 from = shotOrigin(physics);
    if (shootEffect) {
        shootEffect->transform().setPosition(from);
        shootEffect->transform().setRotation(engine::Quat::lookRotation(direction));
        if (shootEffect->isPlaying()) shootEffect->stop();
        shootEffect->play();
    }
    if (muzzleFlash) {
        muzzleFlash->transform().setPosition(from);
        muzzleFlash->transform().setRotation(engine::Quat::lookRotation(direction));
        if (muzzleFlash->isPlaying()) muzzleFlash->stop();
        muzzleFlash->play();
    }
    if (SoundManager* sm = SoundManager::Instance()) sm->PlayEffect(sm->fireSound.get());
    // The player's own robot never stops its shots (a shot from the centre line
    // starts inside it).
    if (auto hit = firstHit(physics, from, direction, kRange)) {
        IDamageable* target = damageableAbove(hit->object);
        float distance = (hit->point - from).length();
        spawnImpact(hit->point, hit->normal);
        if (target) {
            markHit();
            target->TakeDamage(power);
            if (playerHolder && playerHolder->enemyHealthSlider)
                playerHolder->enemyHealthSlider->SetValue(target->CurrentHealth());
        }
        if (shootEffect && shootEffect->startSpeed > 0)
            shootEffect->setStartLifetimeMultiplier(distance / shootEffect->startSpeed);
    }
    timer = 0;
}

void Weapon::spawnImpact(engine::Vec3 at, engine::Vec3 normal) {
    if (!impact) return;
    engine::Quat facing = normal.sqrLength() > 1e-6f ? engine::Quat::lookRotation(normal) : engine::Quat{};
    impacts_.show(engine(), *impact, at, facing, kImpactSeconds);
}

void Weapon::markHit() {
    if (!hitMarker) return;
    hitMarker->setActive(true);
    markerLeft_ = hitMarkerSeconds;
}

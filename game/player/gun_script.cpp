// The enemy gun's shot: rate, spread, ray, damage and impact effect; and the random
// ground point of the editor aid.
#include "game/player/gun_script.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/particle_effect.h"
#include "game/core/tags.h"
#include "game/level/level_manager.h"
#include "game/player/damage_lookup.h"
#include "game/player/hit_flash.h"

void GunScript::onStart() {
    GunPlay = getComponent<engine::AudioSource>();
    if (GunPlay) GunPlay->clip = FireSound;
    const std::string where = gameObject().path();
    if (!GunPlay) engine().log().print("{}: GunScript: no AudioSource on the gun; shots are silent", where);
    if (!MuzzleFlash) engine().log().print("{}: GunScript: no MuzzleFlash; shots start from the gun itself", where);
    if (!(FireRate > 0)) engine().log().print("{}: GunScript: FireRate {} is not above 0; the gun fires once at most", where, FireRate);
}

void GunScript::Shoot() {
    LevelManager* lm = LevelManager::Instance();
    engine::GameObject* player = lm ? lm->PlayerMain.get() : nullptr;
    if (!player) return;
    engine::Vec3 muzzle = MuzzleFlash ? MuzzleFlash->transform().position() : transform().position();
    fwd = player->transform.position() - muzzle;
    double clock = engine().time().time;
    if (clock <= NextTimeToFire) return;
    NextTimeToFire = clock + 1.0 / FireRate;
    if (GunPlay) GunPlay->play();
    if (MuzzleFlash) {
        if (MuzzleFlash->isPlaying()) MuzzleFlash->stop();
        MuzzleFlash->play();
    }
    engine::Vec3 origin = muzzle + engine::Vec3{0, kMuzzleRaise, 0};
    // Each axis is pulled by a whole unit or not at all, and only ever towards minus.
    auto pull = [this] { return static_cast<float>(engine().random().range(-1, 1)); };
    engine::Vec3 spread{pull(), pull(), pull()};
    engine::Physics& physics = engine::Physics::of(engine());
    engine::RaycastQuery ray;
    ray.origin = origin;
    ray.direction = fwd + spread;
    ray.maxDistance = Range;
    auto hit = physics.raycast(ray);
    if (!hit) return;
    engine::GameObject* target = hit->owner();
    if (!target || (target->tag != tags::Player && target->tag != tags::Car)) return;
    if (target->tag == tags::Player)
        if (IDamageable* d = damageableAbove(hit->object)) {
            d->TakeDamage(Damage);
            HitFlash::FlashFrom(engine(), origin, hit->point);
        }
    if (!Impact) return;
    engine::GameObject& effect =
        engine().spawn(*Impact, hit->point, engine::Quat::lookRotation(target->transform.forward()));
    effect.setActive(true);
    temporaryImpact = &effect;
    engine().destroy(effect, kImpactLifetime);
}

void RandomPosition::onStart() { invokeRepeating("ApplyRandomPosition", 1, 1); }

void RandomPosition::ApplyRandomPosition() {
    engine::Vec2 disc = engine().random().insideUnitCircle() * radius;
    pos = transform().position() + engine::Vec3{disc.x, 0, disc.y};
}

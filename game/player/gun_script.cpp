// The enemy gun's shot: rate, spread, ray, damage and impact effect; and the random
// ground point of the editor aid.
#include "game/player/gun_script.h"

#include <algorithm>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/component_cast.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particle_effect.h"
#include "game/core/tags.h"
#include "game/level/level_manager.h"
#include "game/player/damage_lookup.h"
#include "game/player/hit_flash.h"

namespace {

// The part of a form a shot is aimed at: the middle of its solid collider, and half its
// height, which sizes the spread. A robot (a two-unit capsule on its feet) comes out as
// its feet raised by the muzzle's lift and a unit: the aim the gun was made for.
struct Body {
    engine::Vec3 centre;
    float half = 1;
};

Body bodyOf(const engine::GameObject& form) {
    Body body{form.transform.position() + engine::Vec3{0, GunScript::kMuzzleRaise, 0}, 1};
    bool found = false;
    form.forEachComponent<engine::Collider>([&](engine::Collider* c) {
        if (found || c->isTrigger() || !c->isActiveAndEnabled()) return;
        float half = 0;
        if (auto* box = engine::componentAs<engine::BoxCollider>(c)) half = box->size().y / 2;
        else if (auto* capsule = engine::componentAs<engine::CapsuleCollider>(c)) half = capsule->height() / 2;
        else if (auto* sphere = engine::componentAs<engine::SphereCollider>(c)) half = sphere->radius();
        if (!(half > 0)) return;
        found = true;
        body = {form.transform.transformPoint(c->center()), half * form.transform.lossyScale().y};
    });
    return body;
}

}  // namespace

engine::Vec3 GunScript::bodyCentre(const engine::GameObject& form) { return bodyOf(form).centre; }

bool GunScript::clearShotAt(const engine::GameObject& form) const {
    engine::Physics& physics = engine::Physics::of(engine());
    engine::Vec3 muzzle = MuzzleFlash ? MuzzleFlash->transform().position() : transform().position();
    engine::Vec3 origin = muzzle + engine::Vec3{0, kMuzzleRaise, 0};
    engine::Vec3 to = bodyCentre(form) - origin;
    engine::RaycastQuery ray;
    ray.origin = origin;
    ray.direction = to;
    ray.maxDistance = to.length() + 0.5f;
    ray.hitTriggers = false;
    // The first thing in the way decides. Its own robot (the muzzle stands clear of it)
    // and another robot, which is soon out of the way, are no cover.
    auto hit = physics.raycast(ray);
    if (!hit || !hit->object) return true;
    const engine::GameObject* o = hit->object;
    const engine::GameObject* shooter = gameObject().parent();
    if (shooter && (o == shooter || o->isChildOf(*shooter))) return true;
    const engine::GameObject* robot = o;
    while (robot && !robot->compareTag(tags::Enemy)) robot = robot->parent();
    if (robot) return true;
    return o == &form || o->isChildOf(form) || o->compareTag(tags::Player);
}

void GunScript::onStart() {
    GunPlay = getComponent<engine::AudioSource>();
    if (GunPlay) GunPlay->clip = FireSound;
    const std::string where = gameObject().path();
    if (!GunPlay) engine().log().print("{}: GunScript: no AudioSource on the gun; shots are silent", where);
    if (!MuzzleFlash) engine().log().print("{}: GunScript: no MuzzleFlash; shots start from the gun itself", where);
    if (!(FireRate > 0)) engine().log().print("{}: GunScript: FireRate {} is not above 0; the gun fires once at most", where, FireRate);
    if (Impact) impacts_.reserve(engine(), *Impact, ImpactPool::copiesFor(FireRate, kImpactLifetime));
}

void GunScript::Shoot() {
    LevelManager* lm = LevelManager::Instance();
    if (engine::GameObject* player = lm ? lm->PlayerMain.get() : nullptr) shootAt(*player);
}

void GunScript::shootAt(engine::GameObject& form) {
    engine::GameObject* player = &form;
    engine::Vec3 muzzle = MuzzleFlash ? MuzzleFlash->transform().position() : transform().position();
    Body body = bodyOf(*player);
    double clock = engine().time().time;
    // The aim eases after the form (a fresh sight of it, or one after a pause, is taken
    // at once) and leads it by its velocity.
    double since = clock - trackedAt_;
    if (trackedAt_ < 0 || since > 0.5 || !(AimLag > 0)) tracked_ = body.centre;
    else tracked_ = tracked_ + (body.centre - tracked_) * std::min(1.0f, static_cast<float>(since) / AimLag);
    trackedAt_ = clock;
    engine::Vec3 aimAt = tracked_;
    if (Lead > 0)
        if (auto* moving = player->getComponent<engine::RigidBody>()) aimAt = aimAt + moving->velocity() * Lead;
    // The shot starts kMuzzleRaise above the muzzle, so the aim is taken that much lower.
    fwd = aimAt - engine::Vec3{0, kMuzzleRaise, 0} - muzzle;
    if (clock <= NextTimeToFire) return;
    NextTimeToFire = clock + 1.0 / FireRate;
    if (GunPlay) GunPlay->play();
    if (MuzzleFlash) {
        if (MuzzleFlash->isPlaying()) MuzzleFlash->stop();
        MuzzleFlash->play();
    }
    engine::Vec3 origin = muzzle + engine::Vec3{0, kMuzzleRaise, 0};
    // Each axis is pulled by a whole unit or not at all, and only ever towards minus.
    // The pull is sized to the form's body: a unit on a standing robot.
    auto pull = [this, &body] { return static_cast<float>(engine().random().range(-1, 1)) * body.half; };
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
    temporaryImpact =
        &impacts_.show(engine(), *Impact, hit->point, engine::Quat::lookRotation(target->transform.forward()), kImpactLifetime);
}

void RandomPosition::onStart() { invokeRepeating("ApplyRandomPosition", 1, 1); }

void RandomPosition::ApplyRandomPosition() {
    engine::Vec2 disc = engine().random().insideUnitCircle() * radius;
    pos = transform().position() + engine::Vec3{disc.x, 0, disc.y};
}

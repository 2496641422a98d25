// The combat types for scene files.
#include "game/player/register_combat.h"

#include "engine/audio/audio_codec.h"
#include "engine/render/particle_effect.h"
#include "engine/scene/registry.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/player/enemy_health_bar.h"
#include "game/player/enemy_pointer.h"
#include "game/player/gun_script.h"
#include "game/player/patrol.h"
#include "game/player/weapon.h"

// Ties text names to the combat enums, fields and methods, so that they can be reached by name.
// Each registerType call starts a chain that pairs a string with a member pointer. The compiler
// checks the pointer but not the string, so renaming a C++ member leaves its registered name as it
// was. Private working state, such as Patrol's timers and component references, is not listed.
void registerCombatTypes() {
    engine::registerEnum<Patrol::EnemyType>({{"Melee", Patrol::EnemyType::Melee}, {"Range", Patrol::EnemyType::Range}});
    // All seven states are paired here; one added to the enum has no name until it gets a pair
    // too.
    engine::registerEnum<Patrol::State>({{"Idle", Patrol::State::Idle}, {"walk", Patrol::State::walk},
                                         {"Run", Patrol::State::Run}, {"Attack", Patrol::State::Attack},
                                         {"Die", Patrol::State::Die}, {"Chase", Patrol::State::Chase},
                                         {"Retrieve", Patrol::State::Retrieve}});
    using P = Patrol;
    // Idle is the default AIState, and the first physics step that finds a player turns it into
    // Run. Die passes the string "Kill" to invoke, so that name should change in both places
    // together.
    engine::registerType<P>("Patrol")
        .field("points", &P::points)
        .field("destPoint", &P::destPoint)
        .field("StartChaseDistance", &P::StartChaseDistance)
        .field("LoseDistance", &P::LoseDistance)
        .field("AttackRange", &P::AttackRange)
        .field("health", &P::health)
        .field("RayColor", &P::RayColor)
        .field("enemytype", &P::enemytype)
        .field("AIState", &P::AIState)
        .field("overridespeed", &P::overridespeed)
        .field("nonLevel", &P::nonLevel)
        .field("ChaseSpeed", &P::ChaseSpeed)
        .field("AlertTime", &P::AlertTime)
        .field("deathEffect", &P::deathEffect)
        .method("Die", &P::Die)
        .method("FindState", &P::FindState)
        .method("Chase", &P::Chase)
        .method("Retrieve", &P::Retrieve)
        .method("MeleeAttacks", &P::MeleeAttacks)
        .method("RangeAttacks", &P::RangeAttacks)
        .method("OnHit", &P::OnHit)
        .method("Kill", &P::Kill);

    using G = GunScript;
    // Only Shoot is listed: Patrol calls shootAt and clearShotAt directly from C++, so they need
    // no name for that.
    engine::registerType<G>("GunScript")
        .field("Damage", &G::Damage)
        .field("Range", &G::Range)
        .field("MuzzleFlash", &G::MuzzleFlash)
        .field("Impact", &G::Impact)
        .field("FireRate", &G::FireRate)
        .field("FireSound", &G::FireSound)
        .field("AimLag", &G::AimLag)
        .field("Lead", &G::Lead)
        .method("Shoot", &G::Shoot);

    engine::registerType<RandomPosition>("RandomPosition")
        .field("radius", &RandomPosition::radius)
        .method("ApplyRandomPosition", &RandomPosition::ApplyRandomPosition);

    // Fields only from here down: Weapon, EnemyHealthBar and EnemyPointer register no methods, so
    // a new one has to be added to its chain to be found by name.
    engine::registerType<Weapon>("Weapon")
        .field("power", &Weapon::power)
        .field("fireRate", &Weapon::fireRate)
        .field("shootEffect", &Weapon::shootEffect)
        .field("muzzleFlash", &Weapon::muzzleFlash)
        .field("impact", &Weapon::impact)
        .field("hitMarker", &Weapon::hitMarker)
        .field("hitMarkerSeconds", &Weapon::hitMarkerSeconds);

    engine::registerType<EnemyHealthBar>("EnemyHealthBar")
        .field("back", &EnemyHealthBar::back)
        .field("fill", &EnemyHealthBar::fill)
        .field("showSeconds", &EnemyHealthBar::showSeconds);

    engine::registerType<EnemyPointer>("EnemyPointer")
        .field("marker", &EnemyPointer::marker)
        .field("label", &EnemyPointer::label)
        .field("margin", &EnemyPointer::margin)
        .field("frame", &EnemyPointer::frame);
}

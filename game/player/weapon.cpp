// The player's shot: effect and sound, the ray, damage to what was hit and the enemy
// health bar, and the effect's reach fitted to the hit.
#include "game/player/weapon.h"

#include "engine/core/engine.h"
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
    auto* input = engine().system<engine::Input>();
    if (!input || !input->virtualButton("Jump") || !(timer > fireRate)) return;
    if (!playerHolder) {
        engine().log().print("{}: Weapon: no player hub (Character) above it", gameObject().path());
        timer = 0;
        return;
    }
    Shoot(playerHolder->direction);
}

void Weapon::Shoot(engine::Vec3 direction) {
    engine::Vec3 from = transform().position();
    if (shootEffect) {
        shootEffect->transform().setPosition(from);
        shootEffect->transform().setRotation(engine::Quat::lookRotation(direction));
        if (shootEffect->isPlaying()) shootEffect->stop();
        shootEffect->play();
    }
    if (SoundManager* sm = SoundManager::Instance()) sm->PlayEffect(sm->fireSound.get());
    if (engine::Physics* physics = engine::Physics::of(engine())) {
        engine::RaycastQuery ray;
        ray.origin = from;
        ray.direction = direction;
        ray.maxDistance = kRange;
        if (auto hit = physics->raycast(ray)) {
            IDamageable* target = damageableAbove(hit->object);
            float distance = (hit->point - from).length();
            bool ownRobot = hit->object && hit->object->getComponentInParent<TPSController>() != nullptr;
            if (target && !ownRobot) {
                target->TakeDamage(power);
                if (playerHolder && playerHolder->enemyHealthSlider)
                    playerHolder->enemyHealthSlider->SetValue(target->CurrentHealth());
            }
            if (shootEffect && shootEffect->startSpeed > 0)
                shootEffect->setStartLifetimeMultiplier(distance / shootEffect->startSpeed);
        }
    }
    timer = 0;
}

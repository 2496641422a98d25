// Auto-aiming of the player hub: the nearest living enemy robot, locked while it is well
// inside the active camera's view and in range; the crosshair glides over it, or rests
// when nothing is locked.
#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/services/tweener.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"
#include "game/level/sound_manager.h"
#include "game/player/ai_robot_character.h"
#include "game/player/character.h"
#include "game/player/health.h"

namespace {

constexpr float kGroundRange = 60;
constexpr float kFlyingRange = 100;
constexpr float kViewLeft = 0.1f, kViewRight = 0.9f, kViewBottom = 0.2f, kViewTop = 0.8f;
constexpr float kLiftAircraftCamera = 1, kLiftMainCamera = 3;
// Short enough that the crosshair is on a moving target within a few frames.
constexpr double kGlideSeconds = 0.1;
constexpr float kAheadDistance = 10;

engine::Vec2 pixelOf(engine::Vec3 screen) { return {screen.x, screen.y}; }

}  // namespace

engine::Camera* Character::activeCamera() const {
    if (airCamera && airCamera->activeInHierarchy())
        if (auto* c = airCamera->getComponent<engine::Camera>()) return c;
    return engine::Camera::main(engine());
}

engine::Vec2 Character::crosshairRest() const {
    engine::Vec2 screen = engine::UiSystem::of(engine()).screenSize();
    return {std::floor(screen.x / 2), screen.y / 1.5f};  // a whole pixel across
}

void Character::syncEnemyEntries() const {
    bool same = enemyEntries_.size() == enemies.size();
    for (std::size_t i = 0; same && i < enemies.size(); ++i) same = enemyEntries_[i].robot.get() == enemies[i].get();
    if (same) return;
    enemyEntries_.resize(enemies.size());
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        AIRobotCharacter* enemy = enemies[i].get();
        enemyEntries_[i].robot = enemy;
        enemyEntries_[i].health = enemy ? enemy->getComponent<Health>() : nullptr;
    }
}

const Character::EnemyEntry* Character::searchNearestLivingEnemy() const {
    syncEnemyEntries();
    engine::Vec3 from = currentController->transform.position();
    const EnemyEntry* target = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (const EnemyEntry& entry : enemyEntries_) {
        AIRobotCharacter* enemy = entry.robot.get();
        if (!enemy) continue;
        if (const Health* health = entry.health.get(); health && health->isDead) continue;
        float d = engine::distance(from, enemy->transform().position());
        if (d <= best) {  // on a tie the later enemy wins
            best = d;
            target = &entry;
        }
    }
    return target;
}

AIRobotCharacter* Character::nearestLivingEnemy() const {
    const engine::GameObject* from = currentController.get();
    if (!from) return nullptr;
    const std::uint64_t frame = engine().time().frame;
    if (frame == nearestFrame_ && from == nearestFrom_) {
        if (nearestNone_) return nullptr;  // none was living, and none comes back to life
        AIRobotCharacter* cached = nearest_.robot.get();
        const Health* health = nearest_.health.get();
        if (cached && !(health && health->isDead)) return cached;
    }
    const EnemyEntry* target = searchNearestLivingEnemy();
    nearestFrame_ = frame;
    nearestFrom_ = from;
    // Kept as it was when the choice is the same robot (most frames): no references copied.
    const AIRobotCharacter* robot = target ? target->robot.get() : nullptr;
    const Health* health = target ? target->health.get() : nullptr;
    if (nearest_.robot.get() != robot || nearest_.health.get() != health) nearest_ = target ? *target : EnemyEntry{};
    nearestNone_ = !target;
    return target ? target->robot.get() : nullptr;
}

void Character::AutoAiming(bool rescue) {
    if (!currentController) return;
    engine::Vec3 from = currentController->transform.position();
    AIRobotCharacter* target = nearestLivingEnemy();
    if (!target) {
        _DisableAutoAiming();
        return;
    }
    engine::Camera* camera = activeCamera();
    engine::Vec3 p = target->transform().position();
    direction = p - from;
    bool locked = false;
    if (camera) {
        engine::Vec3 v = camera->worldToViewportPoint(p);
        float range = isFlying ? kFlyingRange : kGroundRange;
        locked = v.x >= kViewLeft && v.x <= kViewRight && v.y >= kViewBottom && v.y <= kViewTop && v.z > 0 &&
                 direction.length() <= range;
    }
    if (locked) {
        bool newLock = !aiming || lockedTarget_.get() != target;
        if (!aiming)
            if (SoundManager* s = SoundManager::Instance()) s->PlayEffect(s->TargetLocked.get());
        aiming = true;
        lockedTarget_ = target;
        showCrosshair(true);
        bool aircraftCamera = airCamera && airCamera->activeInHierarchy() && camera == airCamera->getComponent<engine::Camera>();
        engine::Vec3 lift{0, aircraftCamera ? kLiftAircraftCamera : kLiftMainCamera, 0};
        engine::Vec2 goal = pixelOf(camera->worldToScreenPoint(p + lift));
        // A new lock glides the crosshair over; after that it sits on the target every
        // frame, however the robot and the camera turn.
        if (newLock)
            glideCrosshair(goal);
        else if (crossHiar && !engine::Tweener::of(engine()).isTweening(crossHiar->gameObject()))
            placeCrosshair(goal);
    } else {
        _DisableAutoAiming();
    }
    setEnemySliderShown(!rescue && aiming);
}

void Character::_DisableAutoAiming() {
    aiming = false;
    if (lockedTarget_.get()) lockedTarget_ = nullptr;
    if (!currentController) return;
    engine::Transform& t = currentController->transform;
    direction = t.forward() * kAheadDistance;
    if (isFlying) {
        if (engine::Camera* camera = activeCamera())
            placeCrosshair(pixelOf(camera->worldToScreenPoint(t.position() + t.forward() * kAheadDistance)));
    } else {
        placeCrosshair(crosshairRest());
    }
}

// ---- the crosshair and the enemy's health bar ---------------------------------------

void Character::showCrosshair(bool shown) const {
    if (crossHiar) crossHiar->gameObject().setActive(shown);
}

void Character::placeCrosshair(engine::Vec2 pixel) const {
    if (!crossHiar) return;
    if (auto pos = engine::UiSystem::of(engine()).posForScreenPoint(crossHiar->gameObject(), pixel)) crossHiar->pos = *pos;
}

// A glide already under way finishes first; goals that come meanwhile are dropped.
void Character::glideCrosshair(engine::Vec2 pixel) const {
    if (!crossHiar) return;
    engine::Tweener& tweens = engine::Tweener::of(engine());
    if (!tweens.isTweening(crossHiar->gameObject()))
        tweens.moveWidgetToScreenPoint(crossHiar->gameObject(), pixel, kGlideSeconds);
}

void Character::setEnemySliderShown(bool shown) const {
    if (enemyHealthSlider) enemyHealthSlider->gameObject().setActive(shown);
}

// The enemy's head-top bar: when to show it, its fill, and its turn to the camera.
#include "game/player/enemy_health_bar.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "game/player/ai_robot_character.h"
#include "game/player/character.h"
#include "game/player/health.h"

// Keeps the fill's starting scale and position as the full-health reference, so the fill must
// still be at full size when this runs.
void EnemyHealthBar::onStart() {
    health_ = getComponentInParent<Health>();
    if (!health_) engine().log().print("{}: EnemyHealthBar: no Health above it; it stays hidden", gameObject().path());
    lastHealth_ = health_ ? health_->CurrentHealth() : 0;
    if (fill) {
        fullWidth_ = fill->transform.localScale().x;
        fullX_ = fill->transform.localPosition().x;
    }
    // shown_ starts true, so this call passes the early return in show and really switches the
    // parts off.
    show(false);
}

void EnemyHealthBar::show(bool on) {
    if (on == shown_) return;
    shown_ = on;
    if (back) back->setActive(on);
    if (fill) fill->setActive(on);
}

void EnemyHealthBar::onLateUpdate() {
    if (!health_) return;
    float now = health_->CurrentHealth();
    double clock = engine().time().time;
    // Only a drop opens the window, and a further hit restarts it; healing does not.
    if (now < lastHealth_) shownUntil_ = clock + showSeconds;
    lastHealth_ = now;
    Character* hub = Character::Instance();
    AIRobotCharacter* held = hub ? hub->lockedTarget() : nullptr;
    bool targeted = held && &held->gameObject() == &health_->gameObject();
    show(!health_->isDead && (targeted || clock < shownUntil_));
    if (!shown_) return;
    // A starting health of zero gives an empty bar instead of a division by zero.
    float share = health_->startingHealth > 0 ? std::clamp(now / health_->startingHealth, 0.0f, 1.0f) : 0.0f;
    if (fill) {
        engine::Vec3 scale = fill->transform.localScale();
        scale.x = fullWidth_ * share;
        fill->transform.setLocalScale(scale);
        engine::Vec3 at = fill->transform.localPosition();
        // Scaling works about the centre, so the fill moves left by half the lost width: width 2
        // at share 0.25 shrinks to 0.5 and shifts 0.75, keeping the left edge at -1 from fullX_.
        at.x = fullX_ - fullWidth_ * (1 - share) / 2;
        fill->transform.setLocalPosition(at);
    }
    if (engine::Camera* cam = engine::Camera::main(engine())) {
        engine::Vec3 look = cam->transform().forward();
        look.y = 0;
        // With the camera looking straight up or down nothing is left after flattening, so the
        // last rotation stays.
        if (look.sqrLength() > 1e-6f) transform().setRotation(engine::Quat::lookRotation(look));
    }
}

// The small behaviours' hooks.
#include "game/level/small_behaviours.h"

#include "engine/core/engine.h"
#include "engine/ui/canvas_group.h"

void SelfDestroy::onStart() { startRoutine(destroyLater(), "destroyLater"); }

engine::Routine SelfDestroy::destroyLater() {
    co_await engine::WaitSeconds{delayTime};
    engine().destroy(gameObject());
}

// Starts from the object's present angles, because onUpdate writes back all three and changes only
// y.
void Rotate::onStart() { angle = transform().eulerAngles(); }

void Rotate::onUpdate() {
    angle.y += static_cast<float>(engine().time().deltaTime) * 100.0f;
    transform().setEulerAngles(angle);
}

void Rotation::onPhysicsStep() {
    // Flips before turning, so a start at 0 turns on the first step: with a step of 0.02 seconds
    // that is 180 * 0.02 * 10 = 36 degrees, then none on the next.
    y = y >= 180 ? 0 : 180;
    transform().rotate({0, y * static_cast<float>(engine().time().physicsStep) * 10.0f, 0});
}

void HiddenBehind::onUpdate() {
    auto* group = gameObject().getComponent<engine::CanvasGroup>();
    if (!group) return;
    bool covered = false;
    for (const auto& panel : panels)
        if (panel && panel->activeInHierarchy()) covered = true;
    group->alpha = covered ? 0.0f : 1.0f;
    group->blocksRaycasts = group->interactable = !covered;
}

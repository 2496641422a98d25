// The glide of a cutscene shot, by the tweening service, and its aim.
#include "game/frontend/camera_shot.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/services/tweener.h"

// Enabling the shot starts the tweener's move and resets the clock that onLateUpdate uses for
// aiming. Glide and pan share the same easing and duration, so they speed up and slow down
// together.
void CameraShot::onEnable() {
    elapsed_ = 0;
    transform().lookAt(lookAt);
    engine::Tweener::of(engine()).move(gameObject(), to, seconds, {engine::Ease::InOutQuad});
}

void CameraShot::onLateUpdate() {
    elapsed_ += engine().time().deltaTime;
    if (!lookAtEnd) return transform().lookAt(lookAt);
    // The cap at 1 holds the aim on lookAtEnd once the time is up; a duration of 0 aims there at
    // once instead of dividing by zero.
    float t = engine::applyEase(engine::Ease::InOutQuad,
                                seconds > 0 ? static_cast<float>(std::min(1.0, elapsed_ / seconds)) : 1.0f);
    transform().lookAt(lookAt + (*lookAtEnd - lookAt) * t);
}

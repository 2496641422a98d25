// The glide of a cutscene shot, by the tweening service, and its aim.
#include "game/frontend/camera_shot.h"

#include "engine/core/game_object.h"
#include "engine/services/tweener.h"

void CameraShot::onEnable() {
    transform().lookAt(lookAt);
    engine::Tweener::of(engine()).move(gameObject(), to, seconds, {engine::Ease::InOutQuad});
}

void CameraShot::onLateUpdate() { transform().lookAt(lookAt); }

// The follow camera's frame: the follow step, or the fixed viewpoint it was switched to.
#include "game/vehicles/follow_camera.h"

#include "engine/core/engine.h"

void FollowCamera::CameraSwitch() {
    Switch += 1;
    if (Switch > static_cast<int>(cameraSwitchView.size())) Switch = 0;
}

void FollowCamera::onLateUpdate() {
    const float dt = static_cast<float>(engine().time().frameDelta);
    if (Switch == 0) {
        followStep(dt);
        return;
    }
    auto i = static_cast<std::size_t>(Switch - 1);
    engine::GameObject* view = i < cameraSwitchView.size() ? cameraSwitchView[i].get() : nullptr;
    if (!view) return;
    engine::Transform& t = transform();
    t.setPosition(view->transform.position());
    engine::Quat from = t.rotation(), to = view->transform.rotation();
    if (from.x * to.x + from.y * to.y + from.z * to.z + from.w * to.w < 0) to = {-to.x, -to.y, -to.z, -to.w};
    float f = engine::clamp01(dt * 5);
    t.setRotation(engine::Quat{engine::lerpf(from.x, to.x, f), engine::lerpf(from.y, to.y, f),
                               engine::lerpf(from.z, to.z, f), engine::lerpf(from.w, to.w, f)}
                      .normalized());
}

void ObjectDelayFollow::onStart() {
    tr = &gameObject();
    target = gameObject().parent();
}

void ObjectDelayFollow::onLateUpdate() {
    if (tr && target) tr->transform.lookAt(target->transform.position(), engine::Vec3::up());
}

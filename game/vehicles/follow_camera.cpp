// The follow step, the fixed viewpoints and the line-of-sight pull-in.
#include "game/vehicles/follow_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"

// Places the camera in one of two ways chosen by `Switch`: at 0 it trails the target, otherwise it
// sits at a fixed viewpoint. Trailing eases the yaw with smoothDampAngle, whose speed lives in
// yVelocity between frames, then backs away from a pivot above the target, less far when scenery
// is in the way. ObjectDelayFollow works apart from this, on its own object and parent.
float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt) {
    // Uses the equivalent angle nearest to current, so the turn goes the short way: 350 to 10
    // becomes 350 to 370.
    target = current + engine::deltaAngle(current, target);
    float T = std::max(smoothTime, 0.0001f);
    float omega = 2 / T;
    float x = omega * dt;
    float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float c = current - target;
    float t = (velocity + omega * c) * dt;
    velocity = (velocity - omega * t) * e;
    float result = target + (c + t) * e;
    // A result past the target is put back on it and the speed dropped, so the yaw does not swing.
    if ((target - current > 0) == (result > target)) {
        result = target;
        velocity = 0;
    }
    return result;
}

void FollowCamera::CameraSwitch() {
    Switch += 1;
    // With two views the value runs 0, 1, 2, 0; with none it stays 0.
    if (Switch > static_cast<int>(cameraSwitchView.size())) Switch = 0;
}

float lineOfSightDistance(engine::Engine& e, engine::Vec3 pivot, engine::Vec3 direction, float distance,
                          std::uint32_t mask, float margin) {
    if (mask == 0) return distance;
    engine::Physics& physics = engine::Physics::of(e);
    engine::RaycastQuery ray;
    ray.origin = pivot;
    ray.direction = direction;
    // The ray reaches further by the margin, so a wall just behind the camera counts too: distance
    // 10, margin 0.5 and a hit at 10.2 give 9.7.
    ray.maxDistance = distance + margin;
    ray.layerMask = mask;
    auto hit = physics.raycast(ray);
    if (!hit) return distance;
    return std::clamp(hit->distance - margin, 0.0f, distance);
}

float FollowCamera::AdjustLineOfSight(engine::Vec3 pivot, engine::Vec3 direction) const {
    return lineOfSightDistance(engine(), pivot, direction, distance, lineOfSightMask.value, wallMargin);
}

void FollowCamera::onLateUpdate() {
    const float dt = static_cast<float>(engine().time().frameDelta);
    if (Switch == 0) {
        follow(dt);
        return;
    }
    auto i = static_cast<std::size_t>(Switch - 1);
    engine::GameObject* view = i < cameraSwitchView.size() ? cameraSwitchView[i].get() : nullptr;
    if (!view) return;
    engine::Transform& t = transform();
    t.setPosition(view->transform.position());
    engine::Quat from = t.rotation(), to = view->transform.rotation();
    // q and -q are the same rotation; flipping the sign makes the blend take the shorter way.
    if (from.x * to.x + from.y * to.y + from.z * to.z + from.w * to.w < 0) to = {-to.x, -to.y, -to.z, -to.w};
    // At 60 frames a second f is about 0.083; a frame of 0.2 seconds or longer reaches the view's
    // rotation at once.
    float f = engine::clamp01(dt * 5);
    t.setRotation(engine::Quat{engine::lerpf(from.x, to.x, f), engine::lerpf(from.y, to.y, f),
                               engine::lerpf(from.z, to.z, f), engine::lerpf(from.w, to.w, f)}
                      .normalized());
}

void FollowCamera::follow(float dt) {
    if (!target) return;
    engine::Transform& t = transform();
    float yaw = smoothDampAngle(t.eulerAngles().y, target->transform.eulerAngles().y, yVelocity, smooth, dt);
    t.setEulerAngles({Angle, yaw, 0});
    engine::Vec3 direction = t.rotation() * engine::Vec3{0, 0, -1};
    engine::Vec3 pivot = target->transform.position() + engine::Vec3{0, height, 0};
    t.setPosition(pivot + direction * AdjustLineOfSight(pivot, direction));
}

void ObjectDelayFollow::onStart() {
    tr = &gameObject();
    target = gameObject().parent();
}

void ObjectDelayFollow::onLateUpdate() {
    if (tr && target) tr->transform.lookAt(target->transform.position(), engine::Vec3::up());
}

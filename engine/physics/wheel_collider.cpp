// WheelCollider: joins the world while active; its pose follows the simulated body.
#include "engine/physics/wheel_collider.h"

#include "engine/core/game_object.h"
#include "engine/physics/internal/convert.h"
#include "engine/physics/internal/world.h"
#include "engine/physics/physics.h"

namespace engine {

void WheelCollider::onEnable() {
    Physics::of(engine()).world().add(*this);
}

void WheelCollider::onDisable() {
    // The world's destructor nulls this pointer, so a wheel that outlives it skips the removal.
    if (world_) world_->remove(*this);
}

std::optional<WheelHit> WheelCollider::hit() const {
    if (!grounded_) return std::nullopt;
    return hit_;
}

WheelPose WheelCollider::getWorldPose() const {
    // Zero is a real length, with the wheel right at its mount, so only a negative value falls
    // back to full travel.
    float length = suspensionLength_ >= 0 ? suspensionLength_ : suspensionDistance;
    Vec3 mount;
    Quat body;
    if (rec_ && rec_->body) {
        const btTransform& t = rec_->body->rb->getWorldTransform();
        // The recorded mount is in the body's frame, so the simulated pose alone places it.
        mount = detail::toVec3(t * detail::toBt(rec_->mount));
        body = detail::toQuat(t.getRotation());
    } else {
        const Transform& t = transform();
        mount = t.position() + t.rotation() * scale(t.lossyScale(), center);
        body = t.rotation();
    }
    WheelPose pose;
    pose.position = mount + body * Vec3{0, -length, 0};
    // Applied right to left: spin first, then steering, then the body's rotation, so the axle
    // turns with the steering.
    pose.rotation = body * Quat::axisAngle(Vec3::up(), steerAngle) * Quat::axisAngle(Vec3::right(), spin_ * kRad2Deg);
    return pose;
}

}  // namespace engine

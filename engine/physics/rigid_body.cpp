// RigidBody: velocities go straight to the simulated body; forces wait for the next step.
#include "engine/physics/rigid_body.h"

#include "engine/core/game_object.h"
#include "engine/physics/internal/convert.h"
#include "engine/physics/internal/world.h"
#include "engine/physics/physics.h"

namespace engine {

void RigidBody::onEnable() {
    // Physics::of makes the system on first use, so enabling a body is enough to bring physics
    // into the engine.
    Physics::of(engine()).world().add(*this);
}

void RigidBody::onDisable() {
    // Goes through the stored world, so a body that is in none does nothing here and does not
    // create the physics system.
    if (world_) world_->remove(*this);
}

void RigidBody::fieldWritten() {
    // Only world_ is tested before rec_ is dereferenced, so the two must be set and cleared
    // together. Out of a world, the setters have already stored the value and there is nobody to
    // tell.
    if (world_) world_->bodyWritten(*rec_);
}

Vec3 RigidBody::velocity() const { return rec_ ? detail::toVec3(rec_->rb->getLinearVelocity()) : velocity_; }

void RigidBody::setVelocity(Vec3 v) {
    if (!rec_) {
        velocity_ = v;
        return;
    }
    rec_->rb->setLinearVelocity(detail::toBt(v));
    // A sleeping body is not moved by Bullet, so the new velocity would have no effect without
    // waking it. The forced activation would also wake a kinematic body, hence the test.
    if (!isKinematic_) rec_->rb->activate(true);
}

Vec3 RigidBody::angularVelocity() const {
    return rec_ ? detail::toVec3(rec_->rb->getAngularVelocity()) : angularVelocity_;
}

void RigidBody::setAngularVelocity(Vec3 w) {
    if (!rec_) {
        angularVelocity_ = w;
        return;
    }
    rec_->rb->setAngularVelocity(detail::toBt(w));
    if (!isKinematic_) rec_->rb->activate(true);
}

void RigidBody::resetVelocity() {
    setVelocity({});
    setAngularVelocity({});
}

void RigidBody::addForce(Vec3 f, ForceMode mode) {
    // The mass is read at the call, so a later setMass does not rescale what is already pending.
    // With mass 2, a Force of (10, 0, 0) adds (5, 0, 0) to the acceleration, and an Impulse of the
    // same size adds (5, 0, 0) to the velocity change.
    float m = mass_ > 0 ? mass_ : 1;
    switch (mode) {
        case ForceMode::Force: pending_.acceleration += f / m; break;
        case ForceMode::Acceleration: pending_.acceleration += f; break;
        case ForceMode::Impulse: pending_.velocityChange += f / m; break;
        case ForceMode::VelocityChange: pending_.velocityChange += f; break;
    }
    pending_.any = true;
}

void RigidBody::addRelativeForce(Vec3 f, ForceMode mode) { addForce(rotation() * f, mode); }

void RigidBody::addForceAtPosition(Vec3 f, Vec3 point, ForceMode mode) {
    addForce(f, mode);
    // The lever arm runs from the body's position: a force of (0, 10, 0) at a point 1 along x from
    // it adds a torque of (0, 0, 10).
    addAngular(cross(point - position(), f), mode);
}

void RigidBody::addTorque(Vec3 t, ForceMode mode) { addAngular(t, mode); }

// Nothing is divided here, unlike in addForce: torque and angular impulse are kept apart from the
// mass-free modes because they still have to pass through the inertia.
void RigidBody::addAngular(Vec3 t, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: pending_.torque += t; break;
        case ForceMode::Acceleration: pending_.angularAcceleration += t; break;
        case ForceMode::Impulse: pending_.angularImpulse += t; break;
        case ForceMode::VelocityChange: pending_.angularVelocityChange += t; break;
    }
    pending_.any = true;
}

void RigidBody::movePosition(Vec3 p) {
    // A separate flag marks the request, so the origin is a valid target. A second call before the
    // step replaces the first.
    hasMovePosition_ = true;
    movePosition_ = p;
    fieldWritten();
}

void RigidBody::moveRotation(Quat q) {
    hasMoveRotation_ = true;
    moveRotation_ = q;
    fieldWritten();
}

Vec3 RigidBody::position() const {
    return rec_ ? detail::toVec3(rec_->rb->getWorldTransform().getOrigin()) : transform().position();
}

Quat RigidBody::rotation() const {
    return rec_ ? detail::toQuat(rec_->rb->getWorldTransform().getRotation()) : transform().rotation();
}

bool RigidBody::isSleeping() const { return rec_ && !rec_->rb->isActive(); }

void RigidBody::wakeUp() {
    if (rec_) rec_->rb->activate(true);
}

void RigidBody::sleep() {
    // Leaves before the velocities are cleared: a body barred from deactivation must keep its
    // motion.
    if (!rec_ || rec_->rb->getActivationState() == DISABLE_DEACTIVATION) return;
    // Cleared first, so the body does not resume its old motion when something wakes it.
    rec_->rb->setLinearVelocity(btVector3(0, 0, 0));
    rec_->rb->setAngularVelocity(btVector3(0, 0, 0));
    rec_->rb->setActivationState(ISLAND_SLEEPING);
}

}  // namespace engine

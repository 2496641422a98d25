// The physics types as scene files name them, with the checks their values must pass.
#include "engine/physics/register_physics.h"

#include "engine/assets/asset_codecs.h"
#include "engine/scene/checked_field.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/trigger_relay.h"
#include "engine/physics/wheel_collider.h"

namespace engine {

namespace {

// An empty string means the value passes; otherwise the text is the error. Zero passes, so a flat
// box is allowed. The test asks for >= 0 rather than rejecting < 0, so a NaN component fails too.
// For example, (1, -2, 3) gives "size must not be negative, got [1, -2, 3]".
std::string nonNegativeSize(const Vec3& v) {
    if (v.x >= 0 && v.y >= 0 && v.z >= 0) return {};
    return fmt::format("size must not be negative, got [{}, {}, {}]", v.x, v.y, v.z);
}

// Mass, the kinematic switch and the freezes go through their setters, so the physics
// world hears of every write; drag and gravity are plain fields read at each step.
void registerBody() {
    auto t = registerType<RigidBody>("RigidBody");
    // The bound is part of this registration only: setMass stores whatever code passes, and
    // addForce counts a mass of zero or less as 1.
    accessorField(t, "mass", &RigidBody::mass, &RigidBody::setMass, above(0, "mass"));
    checkedField(t, "drag", &RigidBody::drag, atLeast(0, "drag"));
    checkedField(t, "angularDrag", &RigidBody::angularDrag, atLeast(0, "angularDrag"));
    t.field("useGravity", &RigidBody::useGravity);
    accessorField(t, "isKinematic", &RigidBody::isKinematic, &RigidBody::setKinematic);
    // The six freezes share one byte in RigidBody, a bit each, so there is no separate member to
    // point at; each setter changes its own bit and leaves the other five alone.
    accessorField(t, "freezeRotationX", &RigidBody::freezeRotationX, &RigidBody::setFreezeRotationX);
    accessorField(t, "freezeRotationY", &RigidBody::freezeRotationY, &RigidBody::setFreezeRotationY);
    accessorField(t, "freezeRotationZ", &RigidBody::freezeRotationZ, &RigidBody::setFreezeRotationZ);
    accessorField(t, "freezePositionX", &RigidBody::freezePositionX, &RigidBody::setFreezePositionX);
    accessorField(t, "freezePositionY", &RigidBody::freezePositionY, &RigidBody::setFreezePositionY);
    accessorField(t, "freezePositionZ", &RigidBody::freezePositionZ, &RigidBody::setFreezePositionZ);
    // The strings are separate from the C++ names, so renaming a member function must leave them
    // as they are for data that uses them to keep working.
    t.method("WakeUp", &RigidBody::wakeUp)
        .method("Sleep", &RigidBody::sleep)
        .method("SetKinematic", &RigidBody::setKinematic)
        .method("ResetVelocity", &RigidBody::resetVelocity);
}

// Collider fields go through their setters, so the physics world hears of every write.
void registerColliders() {
    // The base comes first and holds the fields common to the shapes below, which take it up
    // through base<Collider>() instead of registering center and isTrigger again.
    auto base = registerType<Collider>("Collider");
    accessorField(base, "center", &Collider::center, &Collider::setCenter);
    accessorField(base, "isTrigger", &Collider::isTrigger, &Collider::setTrigger);
    auto box = registerType<BoxCollider>("BoxCollider").base<Collider>();
    // The plain function is wrapped in std::function by hand, which hands accessorField a checker
    // with the exact const Vec3& signature.
    accessorField(box, "size", &BoxCollider::size, &BoxCollider::setSize, std::function<std::string(const Vec3&)>(nonNegativeSize));
    auto sphere = registerType<SphereCollider>("SphereCollider").base<Collider>();
    accessorField(sphere, "radius", &SphereCollider::radius, &SphereCollider::setRadius, above(0, "radius"));
    auto capsule = registerType<CapsuleCollider>("CapsuleCollider").base<Collider>();
    accessorField(capsule, "radius", &CapsuleCollider::radius, &CapsuleCollider::setRadius, above(0, "radius"));
    // Unlike the radius, the height may be zero.
    accessorField(capsule, "height", &CapsuleCollider::height, &CapsuleCollider::setHeight, atLeast(0, "height"));
    auto mesh = registerType<MeshCollider>("MeshCollider").base<Collider>();
    accessorField(mesh, "mesh", &MeshCollider::mesh, &MeshCollider::setMesh);
}

void registerWheel() {
    // Wheel fields are bound straight to the members, with no setter called on a write. The type
    // is registered without the Collider base, so it lists a center of its own.
    auto t = registerType<WheelCollider>("WheelCollider");
    checkedField(t, "radius", &WheelCollider::radius, above(0, "radius"));
    checkedField(t, "suspensionDistance", &WheelCollider::suspensionDistance, atLeast(0, "suspensionDistance"));
    checkedField(t, "suspensionSpring", &WheelCollider::suspensionSpring, atLeast(0, "suspensionSpring"));
    checkedField(t, "suspensionDamper", &WheelCollider::suspensionDamper, atLeast(0, "suspensionDamper"));
    checkedField(t, "friction", &WheelCollider::friction, atLeast(0, "friction"));
    checkedField(t, "brakeTorque", &WheelCollider::brakeTorque, atLeast(0, "brakeTorque"));
    // These are signed and take any value: a negative motor torque or steer angle is valid, while
    // the brake torque above must be zero or more.
    t.field("center", &WheelCollider::center)
        .field("motorTorque", &WheelCollider::motorTorque)
        .field("steerAngle", &WheelCollider::steerAngle);
}

}  // namespace

void registerPhysicsTypes() {
    static bool done = false;
    if (done) return;
    // Set before the registrations, so a repeated call returns without touching the type table
    // again.
    done = true;
    registerBody();
    registerColliders();
    registerWheel();
    registerType<TriggerRelay>("TriggerRelay")
        .field("tag", &TriggerRelay::tag)
        .field("onEnter", &TriggerRelay::onEnter)
        .field("onExit", &TriggerRelay::onExit);
}

}  // namespace engine

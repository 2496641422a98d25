// Registers the physics component types (RigidBody, the colliders, WheelCollider,
// TriggerRelay) with the scene type table; safe to call more than once.
#pragma once

namespace engine {

void registerPhysicsTypes();

}  // namespace engine

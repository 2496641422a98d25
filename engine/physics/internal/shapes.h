// Bullet shapes for colliders, sized by the collider's fields and its object's scale.
// Internal to the physics library.
#pragma once

#include <string>

#include "engine/physics/internal/records.h"

namespace engine::detail {

// What the collider's shape would be built from right now.
[[nodiscard]] ShapeKey shapeKeyOf(const Collider& collider, bool onBody);
// The scale its shape is built for: its object's, without signs.
[[nodiscard]] Vec3 shapeScaleOf(const Collider& collider);
[[nodiscard]] Vec3 shapeScale(Vec3 lossyScale);
// Builds the shape of `key` into `out`; on failure leaves it empty and says why.
[[nodiscard]] bool buildShape(const ShapeKey& key, ShapeHolder& out, std::string& why);
// The collider's world pose: its object's position and rotation with the scaled center.
[[nodiscard]] btTransform colliderPose(const Collider& collider);
// The same from its object's world pose and scale, read by the caller.
[[nodiscard]] btTransform colliderPose(const Collider& collider, Vec3 position, Quat rotation, Vec3 lossyScale);

}  // namespace engine::detail

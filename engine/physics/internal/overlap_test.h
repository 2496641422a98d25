// Whether two collider shapes overlap, without contact points: what a trigger needs.
// Boxes, spheres and capsules are tested exactly as Bullet's contact algorithms see them:
// two boxes as sharp boxes (separating axes), a box against a sphere or capsule as the
// box's core rounded by its margin, spheres and capsules as swept points and segments.
// Shapes within a hair of touching, and other shapes, are left to Bullet.
// Internal to the physics library.
#pragma once

#include <btBulletCollisionCommon.h>

namespace engine::detail {

// Near: they touch or nearly do, within a millimetre; Unknown: a shape the tests do not know.
enum class Overlap { No, Yes, Near, Unknown };

[[nodiscard]] Overlap shapesOverlap(const btCollisionShape& a, const btTransform& poseA, const btCollisionShape& b,
                                    const btTransform& poseB);

// Whether the test knows the shape (a box, sphere or capsule). Asked for every part of
// every trigger pair in every step, so kept inline.
[[nodiscard]] inline bool overlapKnows(const btCollisionShape& shape) {
    const int type = shape.getShapeType();
    return type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE;
}

}  // namespace engine::detail

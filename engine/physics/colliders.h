// The collider shapes a scene can place: box, sphere, capsule (along y) and triangle mesh.
// Sizes are in the object's local units; the object's scale applies on top.
#pragma once

#include <memory>

#include "engine/assets/mesh.h"
#include "engine/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    Vec3 size = Vec3::one();
    [[nodiscard]] ColliderShape shape() const override { return ColliderShape::Box; }
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    [[nodiscard]] ColliderShape shape() const override { return ColliderShape::Sphere; }
};

// Upright along the object's y axis; `height` is the full length, caps included.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2;
    [[nodiscard]] ColliderShape shape() const override { return ColliderShape::Capsule; }
};

// A triangle mesh (a primitive or a mesh asset). Without a body it collides as the exact
// triangles; on a body it collides as their convex hull.
class MeshCollider : public Collider {
public:
    std::shared_ptr<const Mesh> mesh;
    [[nodiscard]] ColliderShape shape() const override { return ColliderShape::Mesh; }
};

}  // namespace engine

// The collider shapes a scene can place: box, sphere, capsule (along y) and triangle mesh.
// Sizes are in the object's local units; the object's scale applies on top.
#pragma once

#include <memory>
#include <utility>

#include "engine/assets/mesh.h"
#include "engine/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    [[nodiscard]] Vec3 size() const { return size_; }
    void setSize(Vec3 size) {
        size_ = size;
        fieldWritten();
    }
    [[nodiscard]] ColliderShape shape() const override { return ColliderShape::Box; }

private:
    Vec3 size_ = Vec3::one();
};

class SphereCollider : public Collider {
public:
    [[nodiscard]] float radius() const { return radius_; }
    void setRadius(float radius) {
        radius_ = radius;
        fieldWritten();
    }
    [[nodiscard]] ColliderShape shape() const override { return ColliderShape::Sphere; }

private:
    float radius_ = 0.5f;
};

// Upright along the object's y axis; `height` is the full length, caps included.
class CapsuleCollider : public Collider {
public:
    [[nodiscard]] float radius() const { return radius_; }
    void setRadius(float radius) {
        radius_ = radius;
        fieldWritten();
    }
    [[nodiscard]] float height() const { return height_; }
    void setHeight(float height) {
        height_ = height;
        fieldWritten();
    }
    [[nodiscard]] ColliderShape shape() const override { return ColliderShape::Capsule; }

private:
    float radius_ = 0.5f;
    float height_ = 2;
};

// A triangle mesh (a primitive or a mesh asset). Without a body it collides as the exact
// triangles; on a body it collides as their convex hull.
class MeshCollider : public Collider {
public:
    [[nodiscard]] const std::shared_ptr<const Mesh>& mesh() const { return mesh_; }
    void setMesh(std::shared_ptr<const Mesh> mesh) {
        mesh_ = std::move(mesh);
        fieldWritten();
    }
    [[nodiscard]] ColliderShape shape() const override { return ColliderShape::Mesh; }

private:
    std::shared_ptr<const Mesh> mesh_;
};

}  // namespace engine

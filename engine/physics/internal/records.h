// What the physics world keeps for each body, collider and wheel it simulates.
// Internal to the physics library: only its .cpp files include this.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/assets/mesh.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"

namespace engine {
class RigidBody;
class Transform;
class WheelCollider;
}  // namespace engine

namespace engine::detail {

struct BodyRec;
class Vehicle;

// Tells a Bullet collision object's user pointer apart: a body or a collider of its own.
enum class Role : int { None = 0, Body = 1, Collider = 2 };

// Everything a collider's Bullet shape was built from; a change means a rebuild.
// What the sync compares for a written collider comes first.
struct ShapeKey {
    ColliderShape kind = ColliderShape::Box;
    bool trigger = false;
    bool convex = false;  // a mesh on a body collides as its hull
    Vec3 dims{};     // box size, or (radius, height, 0)
    Vec3 scale{1, 1, 1};
    std::shared_ptr<const Mesh> mesh;
    friend bool operator==(const ShapeKey&, const ShapeKey&) = default;
};

// A built shape and the vertex storage a triangle mesh shape reads from.
struct ShapeHolder {
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    std::unique_ptr<btCollisionShape> shape;  // declared last: freed before its mesh data
};

struct ColliderRec {
    // What the sync looks at for a marked collider, together at the start.
    Collider* comp = nullptr;
    const Transform* transform = nullptr;  // its object's
    std::uint64_t version = 0;   // transform version when last placed
    Vec3 center{};               // the center it was placed with
    bool attached = false;       // in the Bullet world (else waiting to be placed)
    // Hooked on `transform` while registered, and on the world's marks at `slot`; unset,
    // the version is still `version`.
    TransformWatch watch;
    ShapeKey key;
    std::uint32_t id = 0;        // registration order; contact pairs sort by it
    std::size_t slot = 0;        // index in World::colliders_
    BodyRec* body = nullptr;     // null: static
    ShapeHolder shape;
    // Static colliders and triggers have a collision object of their own; solid colliders
    // of a body are children of the body's compound shape.
    std::unique_ptr<btCollisionObject> object;
    btTransform local = btTransform::getIdentity();  // pose in the body's frame
    GameObject* parent = nullptr;  // the object's parent when placed (reparenting check)
    std::uint64_t movedForStep = 0;  // a static collider placed or moved by code before this step
    [[nodiscard]] bool inCompound() const { return body && !object; }
};

struct WheelRec {
    WheelCollider* comp = nullptr;
    std::size_t slot = 0;
    BodyRec* body = nullptr;
    int index = -1;              // wheel index in the body's vehicle
    Vec3 mount{};                // mount point in the body's frame
    bool placed = false;         // assigned to a body (or found none)
    ColliderRec* ground = nullptr;  // what the suspension ray hit this step
};

// Reads the kinematic target pose for Bullet, so kinematic bodies get the velocity of
// their move and push what they meet.
class KinematicMotion : public btMotionState {
public:
    btTransform target = btTransform::getIdentity();
    void getWorldTransform(btTransform& t) const override { t = target; }
    void setWorldTransform(const btTransform&) override {}
};

struct BodyRec {
    RigidBody* comp = nullptr;
    std::size_t slot = 0;
    std::unique_ptr<btCompoundShape> compound;  // every solid collider; the body collides as
                                                // this, or as its only child when that sits at the origin
    KinematicMotion motion;
    std::unique_ptr<btRigidBody> rb;
    std::vector<ColliderRec*> colliders;  // attached to this body, triggers included
    std::size_t followers = 0;            // of them, triggers with an object of their own
    std::vector<WheelRec*> wheels;
    std::unique_ptr<Vehicle> vehicle;
    bool wheelsDirty = false;
    bool massDirty = true;
    bool kinematic = false;  // as last applied to Bullet
    float mass = 1;
    std::uint8_t freeze = 0;  // bits: rotation x y z, position x y z
    std::int8_t awakeAlways = -1;  // whether kept awake as last applied; -1: not yet
    std::uint64_t version = 0;  // transform version after the last write or placement
    std::uint64_t seenVersion = 0;
    // Hooked on the body's transform while registered; unset, the version is still `version`.
    TransformWatch watch;
    btTransform written = btTransform::getIdentity();  // the pose last written to the transform
    bool writeKinematic = false;  // a kinematic body moved by movePosition/moveRotation
    btVector3 approach{0, 0, 0};  // velocity going into the step, before contacts act
    bool awakeInStep = true;      // simulated in the last step (else it cannot have moved)
};

}  // namespace engine::detail

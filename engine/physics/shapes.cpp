// Shape building: scale is baked into the shape's dimensions (boxes take it per axis,
// spheres the largest axis, capsules the largest across and y along), so a shape never
// carries a Bullet local scaling that queries would have to undo.
#include "engine/physics/internal/shapes.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/colliders.h"
#include "engine/physics/internal/convert.h"

namespace engine::detail {

namespace {

// Turns a collider into a Bullet shape in two steps. shapeKeyOf reads the collider's sizes, flags
// and absolute world scale into a plain key, and buildShape then works from that key alone,
// filling a holder or giving a reason for failure. For triangle meshes the holder also keeps the
// arrays that the Bullet shape reads from. Placement is separate: colliderPose puts the collider's
// center into the world, using the signed scale that the key drops.
constexpr float kMinExtent = 1e-4f;
constexpr float kDefaultMargin = 0.04f;

Vec3 absScale(Vec3 s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

float margin(float smallestHalfExtent) { return std::min(kDefaultMargin, smallestHalfExtent * 0.2f); }

void buildMesh(const Mesh& mesh, Vec3 scale, bool convex, ShapeHolder& out) {
    out.vertices.reserve(mesh.positions.size() * 3);
    for (Vec3 v : mesh.positions) {
        out.vertices.push_back(v.x * scale.x);
        out.vertices.push_back(v.y * scale.y);
        out.vertices.push_back(v.z * scale.z);
    }
    if (convex) {
        // The hull shape copies the points, so it does not depend on out.vertices afterwards. The
        // stride is three packed scalars, not a four-wide btVector3.
        auto hull = std::make_unique<btConvexHullShape>(out.vertices.data(), static_cast<int>(mesh.positions.size()),
                                                        static_cast<int>(3 * sizeof(btScalar)));
        hull->optimizeConvexHull();
        hull->setMargin(0.01f);
        out.shape = std::move(hull);
        return;
    }
    out.indices.assign(mesh.indices.begin(), mesh.indices.end());
    // Bullet reads both arrays in place, so out.vertices and out.indices must be complete here and
    // stay unchanged while the shape lives.
    out.meshInterface = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(mesh.indices.size() / 3), out.indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(mesh.positions.size()), out.vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    // The constructor builds the tree from the mesh interface and keeps only a raw pointer to it,
    // so the holder must keep the interface alive.
    out.shape = std::make_unique<btBvhTriangleMeshShape>(out.meshInterface.get(), true);
}

}  // namespace

ShapeKey shapeKeyOf(const Collider& c, bool onBody) {
    ShapeKey k;
    k.kind = c.shape();
    k.trigger = c.isTrigger();
    k.scale = shapeScaleOf(c);
    switch (k.kind) {
        case ColliderShape::Box: k.dims = static_cast<const BoxCollider&>(c).size(); break;
        case ColliderShape::Sphere: k.dims = {static_cast<const SphereCollider&>(c).radius(), 0, 0}; break;
        case ColliderShape::Capsule: {
            auto& cap = static_cast<const CapsuleCollider&>(c);
            k.dims = {cap.radius(), cap.height(), 0};
            break;
        }
        case ColliderShape::Mesh:
            k.mesh = static_cast<const MeshCollider&>(c).mesh();
            // Bullet's triangle mesh shape is for static geometry, so a mesh on a body becomes a
            // convex hull.
            k.convex = onBody;
            break;
    }
    return k;
}

bool buildShape(const ShapeKey& k, ShapeHolder& out, std::string& why) {
    // Clearing first means a failed build leaves an empty holder, not the previous shape.
    out = ShapeHolder{};
    Vec3 s = k.scale;
    switch (k.kind) {
        case ColliderShape::Box: {
            Vec3 h{std::max(std::fabs(k.dims.x * s.x) * 0.5f, kMinExtent), std::max(std::fabs(k.dims.y * s.y) * 0.5f, kMinExtent),
                   std::max(std::fabs(k.dims.z * s.z) * 0.5f, kMinExtent)};
            auto box = std::make_unique<btBoxShape>(toBt(h));
            box->setMargin(margin(std::min({h.x, h.y, h.z})));
            out.shape = std::move(box);
            return true;
        }
        case ColliderShape::Sphere: {
            // Only the radius loses its sign here; the scale must already be absolute, as
            // shapeKeyOf leaves it. Radius 0.5 at scale (1, 3, 2) gives 1.5.
            float r = std::max(std::fabs(k.dims.x) * std::max({s.x, s.y, s.z}), kMinExtent);
            out.shape = std::make_unique<btSphereShape>(r);
            return true;
        }
        case ColliderShape::Capsule: {
            float r = std::max(std::fabs(k.dims.x) * std::max(s.x, s.z), kMinExtent);
            float h = std::fabs(k.dims.y) * s.y;
            out.shape = std::make_unique<btCapsuleShape>(r, std::max(0.0f, h - 2 * r));
            // Bullet wants the height between the cap centres. Total height 2 with radius 0.5
            // gives 1; height 0.6 gives 0, which is a sphere.
            return true;
        }
        case ColliderShape::Mesh: {
            if (!k.mesh) {
                why = "has no mesh";
                return false;
            }
            if (k.mesh->indices.size() < 3 || k.mesh->positions.empty()) {
                why = "mesh \"" + k.mesh->name + "\" has no triangles";
                return false;
            }
            buildMesh(*k.mesh, s, k.convex, out);
            return true;
        }
    }
    why = "has an unknown shape";
    return false;
}

Vec3 shapeScale(Vec3 lossyScale) { return absScale(lossyScale); }

Vec3 shapeScaleOf(const Collider& c) { return absScale(c.gameObject().transform.lossyScale()); }

// The scale keeps its sign here, so mirroring an object moves an off-centre collider to the other
// side: center (1, 0, 0) at scale (-2, 1, 1) is offset by (-2, 0, 0) before rotation.
btTransform colliderPose(const Collider& c, Vec3 position, Quat rotation, Vec3 lossyScale) {
    return toBt(position + rotation * scale(lossyScale, c.center()), rotation);
}

btTransform colliderPose(const Collider& c) {
    const Transform& t = c.gameObject().transform;
    return colliderPose(c, t.position(), t.rotation(), t.lossyScale());
}

}  // namespace engine::detail

// Triangle soups that navigation builds from: the world-space triangles of a collider,
// following the same sizing rules as its collision shape.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Collider;
struct Mesh;

// Triangles wound so that cross(b - a, c - a) points out of the surface.
struct TriangleMesh {
    std::vector<Vec3> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle

    [[nodiscard]] std::size_t triangleCount() const { return indices.size() / 3; }
    void append(const TriangleMesh& other);
};

// A mesh asset's triangles in this winding, turned by the asset's normals.
[[nodiscard]] TriangleMesh trianglesOf(const Mesh& mesh);

// The collider's surface in world space (its object's pose and scale, its center and
// size), appended to `out`. Spheres and capsules come out as coarse polyhedra.
void appendWorldTriangles(const Collider& collider, TriangleMesh& out);

}  // namespace engine

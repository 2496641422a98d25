// Collider triangles follow the same sizing rules as the collision shapes (see
// internal/shapes.h), so navigation walks on what bodies collide with.
#include "engine/physics/triangle_mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/mesh.h"
#include "engine/core/game_object.h"
#include "engine/physics/colliders.h"

namespace engine {

namespace {

// Turns a collider into world-space triangles wound outwards. appendWorldTriangles picks a local
// mesh by shape, stretches, rotates and moves its vertices, then appends the result to the
// caller's mesh with its indices shifted. Boxes start as a unit cube and mesh assets keep their
// own coordinates, so both get their size from the final stretch; round shapes are built at full
// size instead. Generated solids are convex around the origin, which lets addFacing settle each
// triangle's winding, while mesh assets rely on their normals.
std::uint32_t addVertex(TriangleMesh& m, Vec3 v) {
    m.vertices.push_back(v);
    return static_cast<std::uint32_t>(m.vertices.size() - 1);
}

// Adds a triangle facing away from `inside` (the centre of a convex solid).
void addFacing(TriangleMesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, Vec3 inside) {
    Vec3 pa = m.vertices[a], pb = m.vertices[b], pc = m.vertices[c];
    Vec3 n = cross(pb - pa, pc - pa);
    // The cross product's length is twice the area, so this drops triangles whose area is below
    // about 5e-8.
    if (n.sqrLength() < 1e-14f) return;  // degenerate (a pole of a sphere)
    Vec3 centroid = (pa + pb + pc) / 3.0f;
    // Swapping two corners reverses the normal, so callers may pass corners in either winding.
    if (dot(n, centroid - inside) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

TriangleMesh makeBox() {
    TriangleMesh m;
    // The bits of i choose the signs: corner 5 (binary 101) is (0.5, -0.5, 0.5).
    for (int i = 0; i < 8; ++i)
        addVertex(m, {(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
    // Each face as two triangles of corner indices (bit 0 x, bit 1 y, bit 2 z).
    const std::uint32_t faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    for (auto& f : faces) {
        // The corners of a face are listed around its edge, so both triangles share the diagonal
        // from f[0] to f[2].
        addFacing(m, f[0], f[1], f[2], {});
        addFacing(m, f[0], f[2], f[3], {});
    }
    return m;
}

// A sphere of `radius` split at its equator and pulled apart by 2 * `halfGap` along y:
// a sphere for 0, a capsule otherwise.
TriangleMesh makeRound(float radius, float halfGap, int segments, int rings) {
    TriangleMesh m;
    std::vector<std::vector<std::uint32_t>> rows;
    for (int r = 0; r <= rings; ++r) {
        float phi = kPi * static_cast<float>(r) / static_cast<float>(rings);  // 0 at the top pole
        float y = std::cos(phi) * radius;
        float ring = std::sin(phi) * radius;
        // With 6 rings, rows 0 to 2 move up, rows 4 to 6 move down and row 3 is the equator.
        float shift = r * 2 < rings ? halfGap : (r * 2 > rings ? -halfGap : 0);
        auto addRow = [&](float dy) {
            std::vector<std::uint32_t> row;
            // Pole rows also get one vertex per segment, all at practically the same point, so
            // every row has the same length and can be indexed alike.
            for (int s = 0; s < segments; ++s) {
                float th = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
                row.push_back(addVertex(m, {std::cos(th) * ring, y + dy, std::sin(th) * ring}));
            }
            rows.push_back(std::move(row));
        };
        // A capsule needs the equator twice, once per half; the band between the two rows is its
        // straight side. A sphere must not repeat it, as that band would have no height.
        if (r * 2 == rings && halfGap > 0) {
            addRow(halfGap);
            addRow(-halfGap);
        } else {
            addRow(shift);
        }
    }
    for (std::size_t r = 0; r + 1 < rows.size(); ++r) {
        for (int s = 0; s < segments; ++s) {
            // The last segment wraps to the first: with 12 segments, 11 is followed by 0.
            auto n = static_cast<std::size_t>((s + 1) % segments), i = static_cast<std::size_t>(s);
            addFacing(m, rows[r][i], rows[r][n], rows[r + 1][n], {});
            addFacing(m, rows[r][i], rows[r + 1][n], rows[r + 1][i], {});
        }
    }
    return m;
}

}  // namespace

void TriangleMesh::append(const TriangleMesh& other) {
    // Taken before the insert, since it is where the other mesh's vertices will start: with 8
    // vertices present, its index 3 becomes 11.
    auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    for (std::uint32_t i : other.indices) indices.push_back(base + i);
}

TriangleMesh trianglesOf(const Mesh& mesh) {
    // Mesh assets are wound for drawing; their vertex normals say which side is out.
    TriangleMesh out;
    out.vertices = mesh.positions;
    out.indices.reserve(mesh.indices.size());
    // Without exactly one normal per vertex, the asset's own winding is kept.
    const bool hasNormals = mesh.normals.size() == mesh.positions.size();
    // An incomplete triangle at the end of the indices is left out.
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        std::uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        if (hasNormals) {
            Vec3 n = cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
            if (dot(n, mesh.normals[a] + mesh.normals[b] + mesh.normals[c]) < 0) std::swap(b, c);
        }
        out.indices.insert(out.indices.end(), {a, b, c});
    }
    return out;
}

void appendWorldTriangles(const Collider& collider, TriangleMesh& out) {
    const Transform& t = collider.gameObject().transform;
    Vec3 s = t.lossyScale();
    // The signed scale places the center, but sizes use the absolute one: a mirrored stretch would
    // turn the triangles inside out.
    Vec3 as{std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    Vec3 origin = t.position() + t.rotation() * scale(s, collider.center());
    Quat rot = t.rotation();

    TriangleMesh local;
    Vec3 stretch = as;
    switch (collider.shape()) {
        case ColliderShape::Box:
            local = makeBox();
            stretch = scale(as, static_cast<const BoxCollider&>(collider).size());
            break;
        case ColliderShape::Sphere: {
            float r = static_cast<const SphereCollider&>(collider).radius() * std::max({as.x, as.y, as.z});
            local = makeRound(r, 0, 12, 6);
            stretch = Vec3::one();
            break;
        }
        case ColliderShape::Capsule: {
            auto& cap = static_cast<const CapsuleCollider&>(collider);
            float r = cap.radius() * std::max(as.x, as.z);
            float h = cap.height() * as.y;
            // Half the distance between the cap centres: height 2 and radius 0.5 give 0.5. A
            // capsule shorter than its own diameter gives 0 and comes out as a sphere.
            local = makeRound(r, std::max(0.0f, h * 0.5f - r), 12, 6);
            stretch = Vec3::one();
            break;
        }
        case ColliderShape::Mesh: {
            const auto& mesh = static_cast<const MeshCollider&>(collider).mesh();
            if (!mesh) return;
            local = trianglesOf(*mesh);
            break;
        }
    }
    // The stretch runs along the collider's own axes, so it must come before the rotation.
    for (Vec3& v : local.vertices) v = origin + rot * scale(stretch, v);
    out.append(local);
}

}  // namespace engine

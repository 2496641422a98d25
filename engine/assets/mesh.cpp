// Generators of the primitive meshes, made once per process and shared.
#include "engine/assets/mesh.h"

#include <cmath>
#include <map>
#include <mutex>

namespace engine {

// Starts from the first point, not from zero, or a mesh spanning x 5 to 7 would get a minimum of
// 0. An empty mesh keeps the bounds it had. Nothing updates them automatically, so call this after
// the positions change.
void Mesh::computeBounds() {
    if (positions.empty()) return;
    boundsMin = boundsMax = positions[0];
    for (const Vec3& p : positions) {
        boundsMin = {std::min(boundsMin.x, p.x), std::min(boundsMin.y, p.y), std::min(boundsMin.z, p.z)};
        boundsMax = {std::max(boundsMax.x, p.x), std::max(boundsMax.y, p.y), std::max(boundsMax.z, p.z)};
    }
}

void Mesh::shrinkToFit() {
    positions.shrink_to_fit();
    normals.shrink_to_fit();
    uvs.shrink_to_fit();
    indices.shrink_to_fit();
    colors.shrink_to_fit();
}

namespace {

// Adds four corners of its own for each quad, so neighbouring faces keep separate normals and hard
// edges. The corners come in such that (b - a) x (c - a) points along n; the indices then run a,
// c, b and a, d, c, the winding used by all the primitives.
void addQuad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
    auto base = static_cast<std::uint32_t>(m.positions.size());
    for (Vec3 p : {a, b, c, d}) {
        m.positions.push_back(p);
        m.normals.push_back(n);
    }
    m.uvs.insert(m.uvs.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    m.indices.insert(m.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

Mesh makeBox() {
    Mesh m;
    const float h = 0.5f;
    // Each face wound counter-clockwise seen from outside (left-handed, y up).
    addQuad(m, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
    addQuad(m, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {0, 0, -1});
    addQuad(m, {h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h}, {1, 0, 0});
    addQuad(m, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-1, 0, 0});
    addQuad(m, {-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h}, {0, 1, 0});
    addQuad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
    return m;
}

Mesh makePlane() {
    Mesh m;
    addQuad(m, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {-5, 0, -5}, {0, 1, 0});  // wound as the box's faces
    return m;
}

// A surface of revolution about y: `profile` gives (radius, y) from bottom to top.
Mesh makeLathe(const std::vector<Vec2>& profile, int segments) {
    Mesh m;
    const int rings = static_cast<int>(profile.size());
    for (int r = 0; r < rings; ++r) {
        // The loop includes s == segments, so the seam has two points in the same place, one with
        // u = 0 and one with u = 1. Otherwise the last strip would run the texture backwards.
        for (int s = 0; s <= segments; ++s) {
            float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            float rad = profile[static_cast<std::size_t>(r)].x, y = profile[static_cast<std::size_t>(r)].y;
            Vec3 p{rad * std::sin(a), y, rad * std::cos(a)};
            m.positions.push_back(p);
            Vec3 n = rad > 1e-4f ? Vec3{std::sin(a), 0, std::cos(a)} : Vec3{0, y > 0 ? 1.0f : -1.0f, 0};
            m.normals.push_back(n);
            m.uvs.push_back({static_cast<float>(s) / static_cast<float>(segments),
                             static_cast<float>(r) / static_cast<float>(rings - 1)});
        }
    }
    // Each ring holds segments + 1 points. With 24 segments the stride is 25, so the first cell
    // has a = 0, b = 1, c = 25, d = 26 and gives triangles 0, 25, 1 and 1, 25, 26.
    auto stride = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t r = 0; r + 1 < static_cast<std::uint32_t>(rings); ++r)
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            std::uint32_t a = r * stride + s, b = a + 1, c = a + stride, d = c + 1;
            m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
        }
    return m;
}

// A sphere of diameter 1 whose two halves are pulled apart by `stretch` (a capsule).
Mesh makeRound(float stretch, int stacks) {
    std::vector<Vec2> profile;
    for (int i = 0; i <= stacks; ++i) {
        float phi = -kPi / 2 + kPi * static_cast<float>(i) / static_cast<float>(stacks);
        float lower = i * 2 <= stacks ? -stretch : stretch;
        profile.push_back({0.5f * std::cos(phi), 0.5f * std::sin(phi) + lower});
        // The equator is needed twice, once per half: with 16 stacks and stretch 0.5, i = 8 adds a
        // ring at y = -0.5 and this adds one at 0.5, the straight side between them. It needs an
        // even stack count.
        if (stretch != 0 && i * 2 == stacks) profile.push_back({0.5f, stretch});
    }
    return makeLathe(profile, 24);
}

Mesh makeCylinder() {
    // The zero-radius rings at both ends close the cylinder with flat caps.
    Mesh m = makeLathe({{0, -1}, {0.5f, -1}, {0.5f, 1}, {0, 1}}, 24);
    return m;
}

std::shared_ptr<const Mesh> build(std::string_view name) {
    Mesh m;
    if (name == "box") m = makeBox();
    else if (name == "plane") m = makePlane();
    else if (name == "sphere") m = makeRound(0, 16);
    else if (name == "capsule") m = makeRound(0.5f, 16);
    else if (name == "cylinder") m = makeCylinder();
    else return nullptr;
    m.name = std::string(name);
    m.computeBounds();
    return std::make_shared<const Mesh>(std::move(m));
}

}  // namespace

// The lock is held through the build, so two threads asking for the same name can't both make it.
// The cache keeps its own reference, so a mesh lives on after its users let go. Unknown names
// return null and are not stored.
std::shared_ptr<const Mesh> primitiveMesh(std::string_view name) {
    static std::mutex lock;
    static std::map<std::string, std::shared_ptr<const Mesh>, std::less<>> cache;
    std::lock_guard guard(lock);
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    auto mesh = build(name);
    if (mesh) cache.emplace(std::string(name), mesh);
    return mesh;
}

}  // namespace engine

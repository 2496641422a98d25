// A baked navigation mesh with its query object and the filter every search uses.
// Internal to the navigation library: only its .cpp files include this.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "engine/core/math.h"

namespace engine::detail {

struct PolyPoint {
    dtPolyRef poly = 0;
    Vec3 point{};
};

// A ground polygon's outline as Detour's point tests take it, and its one height when
// every vertex shares it (NaN otherwise).
struct PolyOutline {
    dtPolyRef poly = 0;
    std::array<float, std::size_t{DT_VERTS_PER_POLYGON} * 3> verts{};
    int count = 0;
    float flat = 0;
    // Detour's point-in-polygon test (x and z).
    [[nodiscard]] bool over(const float* pos) const;
};

class NavMesh {
public:
    // Takes a copy of the tile data made by the baker (or read from the cache).
    [[nodiscard]] static std::unique_ptr<NavMesh> fromData(const std::vector<unsigned char>& data, std::string& why);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    [[nodiscard]] dtNavMeshQuery& query() const { return *query_; }
    [[nodiscard]] const dtQueryFilter& filter() const { return filter_; }
    [[nodiscard]] int polygonCount() const;
    // The nearest point on the mesh within the box of `halfExtents` around `p`.
    [[nodiscard]] std::optional<PolyPoint> nearest(Vec3 p, Vec3 halfExtents) const;
    // The surface height under `p` on `poly`, or p.y when it is not over it.
    [[nodiscard]] float heightAt(dtPolyRef poly, Vec3 p) const;
    // Detour's height query, `height` left as it was when `pos` is not over `poly`; a
    // flat polygon answers from its one height without searching its triangles. True
    // when `pos` is over the (ground) polygon, by Detour's own point-in-polygon test;
    // `knownOver` says the caller made that test already.
    bool standHeight(dtPolyRef poly, const float* pos, float& height, bool knownOver = false) const;
    // The outline of ground polygon `poly`; false for one that is not valid or not ground.
    [[nodiscard]] bool outline(dtPolyRef poly, PolyOutline& out) const;
    // Polygons whose every vertex, detail ones included, has the same height.
    [[nodiscard]] int flatPolygonCount() const;

private:
    NavMesh() = default;
    void findFlatPolygons();
    [[nodiscard]] float flatHeight(dtPolyRef poly) const;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    dtQueryFilter filter_;
    // By tile index, then polygon index: the height of a flat polygon, NaN for others.
    std::vector<std::vector<float>> flat_;
};

// Detour takes points as float[3].
inline std::array<float, 3> arr(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 vec(const float* p) { return {p[0], p[1], p[2]}; }

}  // namespace engine::detail

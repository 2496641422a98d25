// The corridor an agent walks: the polygons from where it stands to its target, its
// position on the first of them, and the next corners of the straightened path. It does
// what Detour's path corridor does, with the same calls in the same order and so the
// same floats, and remembers what does not change from frame to frame: the portals
// between the corridor's polygons and the target's point on the last one. The corners
// are found again only after the corridor changed. A step that stays over its polygon
// (most do) is answered without Detour's surface search, and a position known to be
// over its polygon is its own closest point on it: the answers Detour would give.
// Internal to the navigation library: only its .cpp files (and its tests) include this.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include <DetourNavMesh.h>

#include "engine/core/math.h"
#include "engine/nav/internal/nav_mesh.h"

namespace engine::detail {

constexpr int kMaxCorners = 8;

// The next corners of the straightened path from the corridor's position.
struct Corners {
    std::array<float, std::size_t{kMaxCorners} * 3> verts{};
    std::array<unsigned char, kMaxCorners> flags{};
    std::array<dtPolyRef, kMaxCorners> polys{};
    int count = 0;
    [[nodiscard]] Vec3 at(int i) const { return vec(&verts[static_cast<std::size_t>(i) * 3]); }
    [[nodiscard]] bool reachesEnd() const;
};

class AgentPath {
public:
    static constexpr int kMaxPath = 256;

    [[nodiscard]] Vec3 pos() const { return vec(pos_.data()); }
    [[nodiscard]] const float* posData() const { return pos_.data(); }
    [[nodiscard]] Vec3 target() const { return vec(target_.data()); }
    [[nodiscard]] dtPolyRef firstPoly() const { return count_ ? path_[0] : 0; }
    [[nodiscard]] int polyCount() const { return count_; }

    // The corners from the position; found again only when the corridor changed.
    const Corners& corners(const NavMesh& mesh);
    // Changes each time the corners are found again: equal counts, equal corners,
    // position and target.
    [[nodiscard]] std::uint64_t cornersFound() const { return cornersFound_; }

    // The corridor is the one polygon `poly`; position and target are `at`.
    void reset(dtPolyRef poly, Vec3 at);
    // A new path of `n` polygons from the position's to the one holding `target`.
    void setCorridor(Vec3 target, const dtPolyRef* polys, int n);
    // Slides the position along the surface towards `to`, drops the polygons it left and
    // stands the position on the surface; false (and no change) when Detour cannot.
    bool movePosition(Vec3 to, const NavMesh& mesh);

private:
    struct Portal {
        dtPolyRef from = 0, to = 0;
        std::array<float, 3> left{}, right{};
        unsigned char toType = 0;
    };
    static constexpr std::size_t kPortals = 16;

    int findCorners(const NavMesh& mesh, Corners& out);
    int straightPath(const NavMesh& mesh, Corners& out);
    // The portal from polygon `from` to its neighbour `to`; false when there is none.
    bool portal(const NavMesh& mesh, dtPolyRef from, dtPolyRef to, const Portal*& out);
    // The target's point on the corridor's last polygon; false when it has none.
    bool targetOnPath(const NavMesh& mesh, const float*& out);
    void forget();

    std::array<dtPolyRef, kMaxPath> path_{};
    int count_ = 0;
    std::array<float, 3> pos_{};
    std::array<float, 3> target_{};
    Corners corners_;
    std::uint64_t cornersFound_ = 0;
    bool fresh_ = false;
    // The position passed Detour's point-in-polygon test on the first polygon when it
    // was last moved, so its closest point on that polygon is itself.
    bool over_ = false;
    // The first polygon's outline, while it stays the first (poly 0: not known).
    PolyOutline first_;
    // Portals met since the corridor was last set, round robin.
    std::array<Portal, kPortals> portals_{};
    std::size_t portalCount_ = 0, portalNext_ = 0;
    std::size_t portalHint_ = 0;   // where the search for the next portal starts
    std::size_t firstPortal_ = 0;  // where the corridor's first portal was found last
    // The target's point on the last polygon, for `endPoly_`.
    dtPolyRef endPoly_ = 0;
    std::array<float, 3> end_{};
};

}  // namespace engine::detail

// Turns level triangles into Detour mesh data with Recast's single-mesh pipeline.
// Internal to the navigation library.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/nav/navigation.h"
#include "engine/physics/triangle_mesh.h"

namespace engine::detail {

struct BakeResult {
    std::vector<unsigned char> data;  // a Detour tile
    int polygons = 0;
    float cellSize = 0;  // as used: coarser than asked for a very large level
    std::size_t scratchPeak = 0;  // the most bytes Recast and the bake held at once
};

// Fails (with the reason) when nothing is walkable or the level is too large for one tile.
// The grid is rasterized `bandRows` rows at a time (0: as many as a bounded scratch
// allows), and the spans no agent can reach are dropped before the regions are made
// (`dropUnreachableSpans`); the mesh depends on neither.
[[nodiscard]] std::optional<BakeResult> bakeNavData(const TriangleMesh& input, const NavBakeSettings& settings,
                                                    std::string& why, int bandRows = 0,
                                                    bool dropUnreachableSpans = true);

}  // namespace engine::detail

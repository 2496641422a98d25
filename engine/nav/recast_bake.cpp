// Recast's pipeline from triangles to polygons: rasterize the walkable triangles, drop
// spans agents cannot stand in, erode by the agent radius, split into regions, trace
// contours, build polygons with a detail mesh for heights, and pack them for Detour.
#include "engine/nav/internal/recast_bake.h"

#include <cmath>
#include <memory>

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

namespace engine::detail {

namespace {

struct Free {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using Owned = std::unique_ptr<T, Free>;

constexpr unsigned short kWalkFlag = 1;  // the default query filter skips polygons without flags
constexpr int kVertsPerPoly = 6;

rcConfig configFor(const NavBakeSettings& s, const std::vector<float>& verts) {
    rcConfig cfg{};
    rcCalcBounds(verts.data(), static_cast<int>(verts.size() / 3), cfg.bmin, cfg.bmax);
    float extent = std::max(cfg.bmax[0] - cfg.bmin[0], cfg.bmax[2] - cfg.bmin[2]);
    cfg.cs = std::max(s.cellSize, extent / static_cast<float>(std::max(64, s.maxGridCells)));
    cfg.ch = s.cellHeight;
    // Recast tops a surface that lies exactly on a cell boundary one cell higher; a grid
    // started a hair less than a cell below the level puts such a surface (a floor at a
    // round height) exactly where it is, and any other within one cell above it.
    cfg.bmin[1] -= cfg.ch * (1 - 1e-3f);
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError;
    cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
    cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
    cfg.maxVertsPerPoly = kVertsPerPoly;
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    return cfg;
}

}  // namespace

std::optional<BakeResult> bakeNavData(const TriangleMesh& input, const NavBakeSettings& s, std::string& why) {
    if (input.triangleCount() == 0) {
        why = "no walkable geometry";
        return std::nullopt;
    }
    std::vector<float> verts;
    verts.reserve(input.vertices.size() * 3);
    for (Vec3 v : input.vertices) verts.insert(verts.end(), {v.x, v.y, v.z});
    std::vector<int> tris(input.indices.begin(), input.indices.end());
    const int nv = static_cast<int>(input.vertices.size()), nt = static_cast<int>(input.triangleCount());

    rcContext ctx(false);
    rcConfig cfg = configFor(s, verts);
    Owned<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        why = "cannot make a height field of " + std::to_string(cfg.width) + " x " + std::to_string(cfg.height);
        return std::nullopt;
    }
    std::vector<unsigned char> areas(static_cast<std::size_t>(nt), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *solid, cfg.walkableClimb)) {
        why = "cannot rasterize the level";
        return std::nullopt;
    }
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    Owned<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    Owned<rcContourSet> contours(rcAllocContourSet());
    Owned<rcPolyMesh> polys(rcAllocPolyMesh());
    Owned<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
    bool built = chf && contours && polys && detail &&
                 rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf) &&
                 rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) && rcBuildDistanceField(&ctx, *chf) &&
                 rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea) &&
                 rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours) &&
                 rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys) &&
                 rcBuildPolyMeshDetail(&ctx, *polys, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail);
    if (!built) {
        why = "the mesh could not be built";
        return std::nullopt;
    }
    if (polys->npolys == 0) {
        why = "no walkable surface wide enough for an agent";
        return std::nullopt;
    }
    if (polys->nverts >= 0xffff) {
        why = "the level has too many mesh vertices for one tile";
        return std::nullopt;
    }
    for (int i = 0; i < polys->npolys; ++i) polys->flags[i] = kWalkFlag;

    dtNavMeshCreateParams p{};
    p.verts = polys->verts;
    p.vertCount = polys->nverts;
    p.polys = polys->polys;
    p.polyAreas = polys->areas;
    p.polyFlags = polys->flags;
    p.polyCount = polys->npolys;
    p.nvp = polys->nvp;
    p.detailMeshes = detail->meshes;
    p.detailVerts = detail->verts;
    p.detailVertsCount = detail->nverts;
    p.detailTris = detail->tris;
    p.detailTriCount = detail->ntris;
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentMaxClimb;
    rcVcopy(p.bmin, polys->bmin);
    rcVcopy(p.bmax, polys->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) {
        why = "Detour refused the mesh";
        return std::nullopt;
    }
    BakeResult out;
    out.data.assign(data, data + size);
    dtFree(data);
    out.polygons = polys->npolys;
    out.cellSize = cfg.cs;
    return out;
}

}  // namespace engine::detail

// Recast's pipeline from triangles to polygons: rasterize the walkable triangles, drop
// spans agents cannot stand in, erode by the agent radius, split into regions, trace
// contours, build polygons with a detail mesh for heights, and pack them for Detour.
//
// The height field of a whole level (a column list per cell, up to 2048 x 2048 of them,
// and every solid span) is the bake's largest scratch: tens of MB at once on top of the
// running game. So it is never built whole: bands of rows are rasterized, filtered and
// compacted one after another into the single compact field the later stages need, which
// is the same field, span for span, as the whole height field gives (see bandRows).
#include "engine/nav/internal/recast_bake.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <RecastAlloc.h>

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

// Recast's memory comes from malloc, said here rather than assumed, so that the compact
// field's span arrays can grow with realloc: a large block is moved by remapping its
// pages, never held twice while copied. What the bake holds is counted as it goes, so
// its peak can be reported (and kept down by the tests).
struct ScratchMeter {
    std::size_t now = 0, peak = 0;
    void add(void* p) {
        if (!p) return;
        now += malloc_usable_size(p);
        peak = std::max(peak, now);
    }
    void remove(void* p) {
        if (p) now -= malloc_usable_size(p);
    }
};
thread_local ScratchMeter* t_meter = nullptr;

void* recastAlloc(std::size_t size, rcAllocHint) {
    void* p = std::malloc(size);
    if (t_meter) t_meter->add(p);
    return p;
}
void recastFree(void* p) {
    if (t_meter) t_meter->remove(p);
    std::free(p);
}
void useMallocForRecast() {
    static std::once_flag once;
    std::call_once(once, [] { rcAllocSetCustom(recastAlloc, recastFree); });
}

template <class T>
bool append(T*& array, std::size_t& capacity, std::size_t size, const T* from, std::size_t n) {
    if (size + n > capacity) {
        // Large blocks have pages of their own (see main), so growing one remaps it
        // rather than copying: it grows by what it needs, with nothing held spare.
        const std::size_t grown = size + n;
        if (t_meter) t_meter->remove(array);
        void* moved = std::realloc(array, sizeof(T) * grown);
        if (t_meter) t_meter->add(moved ? moved : array);
        if (!moved) return false;
        array = static_cast<T*>(moved);
        capacity = grown;
    }
    std::memcpy(array + size, from, sizeof(T) * n);
    return true;
}

// Gives a block the size of `n` elements back to the allocator's tail.
template <class T>
void shrink(T*& array, std::size_t n) {
    if (!array || n == 0) return;
    if (t_meter) t_meter->remove(array);
    if (void* p = std::realloc(array, sizeof(T) * n)) array = static_cast<T*>(p);
    if (t_meter) t_meter->add(array);
}

// Hands back to the system the whole pages of `bytes` at `p` that hold only zeros; they
// read as zeros again, without memory behind them until written.
void releaseZeroPages(void* p, std::size_t bytes) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // Offsets from `p`, so every address stays a pointer into the block.
    auto* base = static_cast<std::byte*>(p);
    const std::size_t misaligned = reinterpret_cast<std::uintptr_t>(p) % page;
    std::size_t from = misaligned ? page - misaligned : 0;
    constexpr std::size_t kNoRun = ~std::size_t{0};
    std::size_t run = kNoRun;  // where the zero pages being gathered start
    auto flush = [&](std::size_t upTo) {
        if (run != kNoRun && upTo > run) madvise(base + run, upTo - run, MADV_DONTNEED);
        run = kNoRun;
    };
    for (; from + page <= bytes; from += page) {
        const auto* words = reinterpret_cast<const std::uint64_t*>(base + from);
        bool zero = true;
        for (std::size_t k = 0; k < page / sizeof(std::uint64_t) && zero; ++k) zero = words[k] == 0;
        if (zero && run == kNoRun) run = from;
        if (!zero) flush(from);
    }
    flush(from);
}

// Rows a band rasterizes besides its own: below, one that also catches the pieces of the
// triangles that start before the band (Recast clamps them into its first row) and two
// that the ledge filter and the neighbour links of the band's first row look at; above,
// the two the last row's ledge filter and links look at.
constexpr int kGuardBelow = 3;
// Cells per band by default: with its spans, a band's height field stays near a MB (and
// far below what the regions stage needs on top of the whole compact field).
constexpr int kBandCells = 1 << 14;
constexpr int kGuardAbove = 2;

// Whether a band from row `z0` sees the grid exactly as the whole grid does: Recast finds
// a triangle's first and last row from the field's origin and cuts it at row edges
// measured from there, so the band's own origin must give the same rows and the same
// edges to the bit. A cell of a power of two on a round origin always does; other cells
// may not, and are baked in one band.
bool bandIsExact(const rcConfig& cfg, int z0, int z1, const std::vector<float>& verts, const std::vector<int>& tris) {
    if (z0 == 0) return true;
    const float origin = cfg.bmin[2], cs = cfg.cs, ics = 1.0f / cs;
    const float bandOrigin = origin + static_cast<float>(z0) * cs;
    for (int y = 0; y <= z1 - z0; ++y) {
        const float edge = origin + static_cast<float>(y + z0) * cs;
        const float bandEdge = bandOrigin + static_cast<float>(y) * cs;
        if (edge + cs != bandEdge + cs) return false;
    }
    for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
        float lo = verts[3 * static_cast<std::size_t>(tris[t]) + 2], hi = lo;
        for (std::size_t k = 1; k < 3; ++k) {
            const float z = verts[3 * static_cast<std::size_t>(tris[t + k]) + 2];
            lo = std::min(lo, z);
            hi = std::max(hi, z);
        }
        const int first = static_cast<int>((lo - origin) * ics), last = static_cast<int>((hi - origin) * ics);
        if (last < z0 || first >= z1) continue;
        if (first >= z0 && static_cast<int>((lo - bandOrigin) * ics) != first - z0) return false;
        if (last < z1 && static_cast<int>((hi - bandOrigin) * ics) != last - z0) return false;
    }
    return true;
}

// Rasterizes and filters rows [z0, z1) of the level's grid (clamped to it) into `hf`,
// a height field of those rows only; the rows keep the grid's x and heights exactly.
bool rasterizeRows(rcContext& ctx, const rcConfig& cfg, int z0, int z1, const std::vector<float>& verts,
                   const std::vector<int>& tris, const std::vector<unsigned char>& areas, Owned<rcHeightfield>& hf) {
    float bmin[3], bmax[3];
    rcVcopy(bmin, cfg.bmin);
    rcVcopy(bmax, cfg.bmax);
    if (z0 > 0) bmin[2] = cfg.bmin[2] + static_cast<float>(z0) * cfg.cs;
    if (z1 < cfg.height) bmax[2] = cfg.bmin[2] + static_cast<float>(z1) * cfg.cs;
    hf.reset(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, z1 - z0, bmin, bmax, cfg.cs, cfg.ch)) return false;
    if (!rcRasterizeTriangles(&ctx, verts.data(), static_cast<int>(verts.size() / 3), tris.data(), areas.data(),
                              static_cast<int>(areas.size()), *hf, cfg.walkableClimb))
        return false;
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
    return true;
}

// The compact field of the whole grid, built band by band: each band's own rows of its
// compact field are appended (neighbour links count layers within a column, so they copy
// as they are). Only one band's height field lives at a time.
bool buildCompactInBands(rcContext& ctx, const rcConfig& cfg, int bandRows, const std::vector<float>& verts,
                         const std::vector<int>& tris, const std::vector<unsigned char>& areas,
                         rcCompactHeightfield& chf) {
    const int w = cfg.width, h = cfg.height;
    const auto cellCount = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    chf.width = w;
    chf.height = h;
    chf.borderSize = 0;
    chf.walkableHeight = cfg.walkableHeight;
    chf.walkableClimb = cfg.walkableClimb;
    chf.maxRegions = 0;
    rcVcopy(chf.bmin, cfg.bmin);
    rcVcopy(chf.bmax, cfg.bmax);
    chf.bmax[1] += static_cast<float>(cfg.walkableHeight) * cfg.ch;
    chf.cs = cfg.cs;
    chf.ch = cfg.ch;
    chf.cells = static_cast<rcCompactCell*>(rcAlloc(sizeof(rcCompactCell) * cellCount, RC_ALLOC_PERM));
    if (!chf.cells) return false;
    std::memset(chf.cells, 0, sizeof(rcCompactCell) * cellCount);

    // The field owns its arrays from the start, so a failure part way frees them with it.
    std::size_t count = 0, spanCapacity = 0, areaCapacity = 0;
    for (int z0 = 0; z0 < h; z0 += bandRows) {
        const int z1 = std::min(h, z0 + bandRows);
        const int from = std::max(0, z0 - kGuardBelow), to = std::min(h, z1 + kGuardAbove);
        Owned<rcHeightfield> hf;
        Owned<rcCompactHeightfield> band(rcAllocCompactHeightfield());
        if (!band || !rasterizeRows(ctx, cfg, from, to, verts, tris, areas, hf) ||
            !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *band))
            return false;
        hf.reset();
        const std::size_t first = static_cast<std::size_t>(z0 - from) * static_cast<std::size_t>(w);
        const std::size_t last = static_cast<std::size_t>(z1 - from) * static_cast<std::size_t>(w);
        // A band's spans lie in cell order; columns without walkable spans are never read.
        std::size_t begin = 0, end = 0;
        bool any = false;
        for (std::size_t i = first; i < last; ++i) {
            const rcCompactCell& c = band->cells[i];
            if (c.count == 0) continue;
            if (!any) begin = c.index;
            any = true;
            end = static_cast<std::size_t>(c.index) + c.count;
        }
        const std::size_t offset = count;
        if (offset + (end - begin) > (std::size_t{1} << 24)) return false;  // a cell's span index has 24 bits
        for (std::size_t i = first; i < last; ++i) {
            rcCompactCell c = band->cells[i];
            c.index = c.count == 0 ? static_cast<unsigned>(offset) & 0xffffffu
                                   : static_cast<unsigned>(offset + (c.index - begin)) & 0xffffffu;
            chf.cells[static_cast<std::size_t>(z0) * static_cast<std::size_t>(w) + (i - first)] = c;
        }
        if (any) {
            if (!append(chf.spans, spanCapacity, count, band->spans + begin, end - begin) ||
                !append(chf.areas, areaCapacity, count, band->areas + begin, end - begin))
                return false;
            count += end - begin;
        }
    }
    // The arrays grew ahead of need; the later stages keep only what they hold.
    shrink(chf.spans, count);
    shrink(chf.areas, count);
    chf.spanCount = static_cast<int>(count);
    return true;
}

// Spans that erosion left unwalkable and that no walkable span reaches through the
// neighbour links (the top of a sea wall too narrow for an agent) are read by nothing
// after erosion but the distance field's maximum: the distances, regions, contours and
// detail heights only follow links from walkable spans. They are dropped, and the cell
// rows left empty give their pages back, so the grid a level's far walls span costs
// memory only where agents can walk. True when any span was dropped.
bool dropUnreachable(rcCompactHeightfield& chf) {
    const int w = chf.width, h = chf.height, n = chf.spanCount;
    if (n == 0) return false;
    std::vector<unsigned char> keep(static_cast<std::size_t>(n), 0);
    struct At {
        int x, y, i;
    };
    std::vector<At> queue;
    auto reach = [&](int x, int y, int i) {
        const rcCompactSpan& sp = chf.spans[i];
        for (int dir = 0; dir < 4; ++dir) {
            const int con = rcGetCon(sp, dir);
            if (con == RC_NOT_CONNECTED) continue;
            const int ax = x + rcGetDirOffsetX(dir), ay = y + rcGetDirOffsetY(dir);
            const int ai = static_cast<int>(chf.cells[ax + ay * w].index) + con;
            if (keep[static_cast<std::size_t>(ai)]) continue;
            keep[static_cast<std::size_t>(ai)] = 1;
            queue.push_back({ax, ay, ai});
        }
    };
    for (int i = 0; i < n; ++i) keep[static_cast<std::size_t>(i)] = chf.areas[i] != RC_NULL_AREA;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const rcCompactCell& c = chf.cells[x + y * w];
            for (int i = static_cast<int>(c.index), end = i + static_cast<int>(c.count); i < end; ++i)
                if (chf.areas[i] != RC_NULL_AREA) reach(x, y, i);
        }
    while (!queue.empty()) {
        const At at = queue.back();
        queue.pop_back();
        reach(at.x, at.y, at.i);
    }
    std::vector<At>().swap(queue);
    int kept = 0;
    for (unsigned char k : keep) kept += k;
    if (kept == n) return false;

    // Links count layers within the neighbour's column: renumber them past the dropped
    // spans before anything moves (a kept span's neighbours are all kept).
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const rcCompactCell& c = chf.cells[x + y * w];
            for (int i = static_cast<int>(c.index), end = i + static_cast<int>(c.count); i < end; ++i) {
                if (!keep[static_cast<std::size_t>(i)]) continue;
                rcCompactSpan& sp = chf.spans[i];
                for (int dir = 0; dir < 4; ++dir) {
                    const int con = rcGetCon(sp, dir);
                    if (con == RC_NOT_CONNECTED) continue;
                    const rcCompactCell& nc =
                        chf.cells[(x + rcGetDirOffsetX(dir)) + (y + rcGetDirOffsetY(dir)) * w];
                    int layer = 0;
                    for (int k = 0; k < con; ++k) layer += keep[nc.index + static_cast<unsigned>(k)];
                    rcSetCon(sp, dir, layer);
                }
            }
        }
    int next = 0;
    for (int ci = 0; ci < w * h; ++ci) {
        rcCompactCell& c = chf.cells[ci];
        const int first = next;
        for (int i = static_cast<int>(c.index), end = i + static_cast<int>(c.count); i < end; ++i) {
            if (!keep[static_cast<std::size_t>(i)]) continue;
            chf.spans[next] = chf.spans[i];
            chf.areas[next] = chf.areas[i];
            if (chf.dist) chf.dist[next] = chf.dist[i];
            ++next;
        }
        c = rcCompactCell{};
        if (next > first) {
            c.index = static_cast<unsigned>(first) & 0xffffffu;
            c.count = static_cast<unsigned>(next - first) & 0xffu;
        }
    }
    chf.spanCount = next;
    releaseZeroPages(chf.cells, sizeof(rcCompactCell) * static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    shrink(chf.spans, static_cast<std::size_t>(next));
    shrink(chf.areas, static_cast<std::size_t>(next));
    shrink(chf.dist, static_cast<std::size_t>(next));
    return true;
}

}  // namespace

std::optional<BakeResult> bakeNavData(const TriangleMesh& input, const NavBakeSettings& s, std::string& why,
                                      int bandRows, bool dropUnreachableSpans) {
    if (input.triangleCount() == 0) {
        why = "no walkable geometry";
        return std::nullopt;
    }
    std::vector<float> verts;
    verts.reserve(input.vertices.size() * 3);
    for (Vec3 v : input.vertices) verts.insert(verts.end(), {v.x, v.y, v.z});
    std::vector<int> tris(input.indices.begin(), input.indices.end());
    const int nv = static_cast<int>(input.vertices.size()), nt = static_cast<int>(input.triangleCount());

    useMallocForRecast();
    ScratchMeter meter;
    t_meter = &meter;
    struct Unset { ~Unset() { t_meter = nullptr; } } unset;
    rcContext ctx(false);
    rcConfig cfg = configFor(s, verts);
    if (cfg.width <= 0 || cfg.height <= 0) {
        why = "cannot make a height field of " + std::to_string(cfg.width) + " x " + std::to_string(cfg.height);
        return std::nullopt;
    }
    std::vector<unsigned char> areas(static_cast<std::size_t>(nt), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt, areas.data());
    if (bandRows <= 0) bandRows = std::max(16, kBandCells / cfg.width);
    for (int z0 = bandRows; z0 < cfg.height; z0 += bandRows)
        if (!bandIsExact(cfg, std::max(0, z0 - kGuardBelow), std::min(cfg.height, z0 + bandRows + kGuardAbove), verts, tris)) {
            bandRows = cfg.height;
            break;
        }

    Owned<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !buildCompactInBands(ctx, cfg, bandRows, verts, tris, areas, *chf)) {
        why = "cannot rasterize the level into a grid of " + std::to_string(cfg.width) + " x " +
              std::to_string(cfg.height);
        return std::nullopt;
    }
    // Each stage's input is let go as soon as the next stage has what it needs.
    Owned<rcContourSet> contours(rcAllocContourSet());
    Owned<rcPolyMesh> polys(rcAllocPolyMesh());
    Owned<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
    bool built = contours && polys && detail && rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
    const bool dropped = built && dropUnreachableSpans && dropUnreachable(*chf);
    built = built && (!dropped || chf->spanCount > 0) && rcBuildDistanceField(&ctx, *chf);
    // The regions' flood starts from the largest distance. A dropped span lay nearer a
    // border than the erosion's reach (2 x radius) in a part of its own, where the
    // distances run as the erosion's did; when what is kept reaches no further, the
    // largest could have been a dropped one, and the level is baked again with every span.
    // (Nothing left at all is said best by the bake that keeps every span.)
    if (dropped && (chf->spanCount == 0 || (built && chf->maxDistance + 1 < 2 * cfg.walkableRadius))) {
        chf.reset();
        contours.reset();
        polys.reset();
        detail.reset();
        return bakeNavData(input, s, why, bandRows, false);
    }
    built = built && rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
    rcFree(chf->dist);  // the regions are made; nothing after them reads the distances
    chf->dist = nullptr;
    built = built && rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours) &&
            rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys);
    contours.reset();
    built = built && rcBuildPolyMeshDetail(&ctx, *polys, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail);
    chf.reset();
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
    out.scratchPeak = meter.peak;
    out.cellSize = cfg.cs;
    return out;
}

}  // namespace engine::detail

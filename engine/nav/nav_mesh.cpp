// The Detour side of a baked mesh. Every polygon carries flag 1 (see the baker), which
// the default filter includes.
#include "engine/nav/internal/nav_mesh.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include <DetourAlloc.h>
#include <DetourCommon.h>

namespace engine::detail {

namespace {
// Size of the node pool for searches. A path search that runs out of nodes yields a partial path
// instead of growing the pool.
constexpr int kSearchNodes = 4096;

// Rounds up to a multiple of 4: 5 becomes 8, while 8 stays 8.
std::size_t align4(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

// Detour trusts a tile's header and indices completely: counts that lie about the data's
// size, or indices past their arrays, make it read and write outside the tile. Data from
// the cache is checked against its own size and counts before Detour sees it.
std::string tileProblem(const std::vector<unsigned char>& data) {
    if (data.size() < sizeof(dtMeshHeader)) return "shorter than a tile header";
    dtMeshHeader h;
    // Copied out because a byte buffer promises neither the alignment nor the type of a header;
    // the other records below are copied for the same reason.
    std::memcpy(&h, data.data(), sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return "not a tile of this Detour version";
    // Must precede the size sums: converted to size_t, a negative count would turn into a huge
    // number and could wrap the offsets.
    for (int count : {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount,
                      h.detailTriCount, h.bvNodeCount, h.offMeshConCount, h.offMeshBase})
        if (count < 0) return "a negative count in the tile header";
    const auto n = [](int c) { return static_cast<std::size_t>(c); };
    // The sections follow Detour's tile layout in order, each padded to 4 bytes, so one wrong step
    // would shift every offset after it. The sums use size_t because large counts could overflow
    // an int.
    const std::size_t vertsAt = align4(sizeof(dtMeshHeader));
    const std::size_t polysAt = vertsAt + align4(sizeof(float) * 3 * n(h.vertCount));
    const std::size_t linksAt = polysAt + align4(sizeof(dtPoly) * n(h.polyCount));
    const std::size_t detailMeshesAt = linksAt + align4(sizeof(dtLink) * n(h.maxLinkCount));
    const std::size_t detailVertsAt = detailMeshesAt + align4(sizeof(dtPolyDetail) * n(h.detailMeshCount));
    const std::size_t detailTrisAt = detailVertsAt + align4(sizeof(float) * 3 * n(h.detailVertCount));
    const std::size_t bvAt = detailTrisAt + align4(4 * n(h.detailTriCount));
    const std::size_t offMeshAt = bvAt + align4(sizeof(dtBVNode) * n(h.bvNodeCount));
    const std::size_t end = offMeshAt + align4(sizeof(dtOffMeshConnection) * n(h.offMeshConCount));
    // Only data that is too short is refused; bytes after the last section are allowed.
    if (end > data.size()) return "the tile header counts more than the data holds";
    // Ground polygons come first and off-mesh connections fill the rest: base 10 with 2
    // connections requires 12 polygons. The sum is widened so that two large counts cannot
    // overflow.
    if (h.offMeshBase + static_cast<long long>(h.offMeshConCount) != h.polyCount) return "the off-mesh count does not add up";
    // Ground polygon i uses detail mesh i, so the loop below may index the detail meshes only once
    // this holds.
    if (h.detailMeshCount < h.offMeshBase) return "fewer detail meshes than polygons";

    const auto* base = data.data();
    auto polyAt = [&](int i) {
        dtPoly p;
        std::memcpy(&p, base + polysAt + sizeof(dtPoly) * n(i), sizeof p);
        return p;
    };
    for (int i = 0; i < h.polyCount; ++i) {
        const dtPoly p = polyAt(i);
        const bool offMesh = p.getType() == DT_POLYTYPE_OFFMESH_CONNECTION;
        // The index alone decides the kind a polygon must have: below offMeshBase ground, from
        // there on off-mesh.
        if (offMesh != (i >= h.offMeshBase)) return "a polygon of the wrong kind";
        // The upper bound protects the fixed-size vertex and neighbour arrays read just below. An
        // off-mesh connection is a segment with two ends, while ground needs at least a triangle.
        if (p.vertCount > DT_VERTS_PER_POLYGON || p.vertCount < (offMesh ? 2 : 3)) return "a polygon with a bad vertex count";
        for (int v = 0; v < p.vertCount; ++v) {
            if (p.verts[v] >= h.vertCount) return "a polygon vertex past the vertices";
            const unsigned nei = p.neis[v];
            // Neighbours are stored plus one, with 0 for a border edge. With 10 polygons, 10 means
            // polygon 9 and passes, and 11 is refused. Edges flagged DT_EXT_LINK lead to another
            // tile and hold no polygon index.
            if (nei != 0 && !(nei & DT_EXT_LINK) && static_cast<int>(nei) - 1 >= h.polyCount)
                return "a polygon neighbour past the polygons";
        }
        // Off-mesh connections have no detail mesh to check.
        if (offMesh) continue;
        dtPolyDetail d;
        std::memcpy(&d, base + detailMeshesAt + sizeof(dtPolyDetail) * n(i), sizeof d);
        // Done in size_t so that base plus count cannot wrap round to a small, passing value.
        if (n(d.vertBase) + d.vertCount > n(h.detailVertCount) || n(d.triBase) + d.triCount > n(h.detailTriCount))
            return "a detail mesh past the detail data";
        // A triangle's indices count the polygon's own vertices first and its extra detail
        // vertices after them: with 5 and 2, indices 0 to 6 are valid. The fourth byte of each
        // record holds edge flags, so only three are tested.
        for (std::size_t t = 0; t < d.triCount; ++t) {
            const unsigned char* tri = base + detailTrisAt + 4 * (n(static_cast<int>(d.triBase)) + t);
            for (int k = 0; k < 3; ++k)
                if (tri[k] >= p.vertCount + d.vertCount) return "a detail triangle past its vertices";
        }
    }
    for (int i = 0; i < h.bvNodeCount; ++i) {
        dtBVNode node;
        std::memcpy(&node, base + bvAt + sizeof(dtBVNode) * n(i), sizeof node);
        // A negative index is an escape offset that tells the tree walk how far to skip, so it is
        // allowed. The smallest int is refused because it cannot be negated.
        if (node.i >= h.polyCount || node.i == std::numeric_limits<int>::min()) return "a search-tree node past the polygons";
    }
    for (int i = 0; i < h.offMeshConCount; ++i) {
        dtOffMeshConnection c;
        std::memcpy(&c, base + offMeshAt + sizeof(dtOffMeshConnection) * n(i), sizeof c);
        if (c.poly >= h.polyCount) return "an off-mesh connection past the polygons";
    }
    return {};
}
}  // namespace

// Returns null with the reason in `why` on failure. The caller's data is copied, so it may be
// discarded afterwards.
std::unique_ptr<NavMesh> NavMesh::fromData(const std::vector<unsigned char>& data, std::string& why) {
    if (std::string problem = tileProblem(data); !problem.empty()) {
        why = "holds a damaged tile (" + problem + ")";
        return nullptr;
    }
    // Owned from the start, so each early return below runs the destructor, which releases the
    // Detour objects made so far.
    std::unique_ptr<NavMesh> m(new NavMesh);
    m->mesh_ = dtAllocNavMesh();
    m->query_ = dtAllocNavMeshQuery();
    if (!m->mesh_ || !m->query_) {
        why = "out of memory";
        return nullptr;
    }
    // The copy has to come from dtAlloc, because DT_TILE_FREE_DATA makes Detour release it with
    // dtFree.
    auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(data.size()), DT_ALLOC_PERM));
    if (!copy) {
        why = "out of memory";
        return nullptr;
    }
    std::memcpy(copy, data.data(), data.size());
    if (dtStatusFailed(m->mesh_->init(copy, static_cast<int>(data.size()), DT_TILE_FREE_DATA))) {
        // Detour takes over the buffer only when init succeeds; after a failure it is still ours
        // to free.
        dtFree(copy);
        why = "the mesh data is not valid";
        return nullptr;
    }
    if (dtStatusFailed(m->query_->init(m->mesh_, kSearchNodes))) {
        why = "cannot set up path searches";
        return nullptr;
    }
    // Needs the tile in place, as it reads the vertices through the finished mesh.
    m->findFlatPolygons();
    return m;
}

// On a polygon whose vertices all share one height, every point Detour's height search
// finds (on a detail triangle or, failing that, on a detail edge) is that height plus a
// zero, which is the height itself; -0 is left out, as -0 + 0 reads +0.
void NavMesh::findFlatPolygons() {
    const dtNavMesh& mesh = *mesh_;
    // Indexed by tile slot and then polygon, the same two numbers a polygon reference decodes to,
    // so flatHeight needs no search.
    flat_.assign(static_cast<std::size_t>(mesh.getMaxTiles()), {});
    for (int t = 0; t < mesh.getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh.getTile(t);
        if (!tile || !tile->header) continue;
        auto& heights = flat_[static_cast<std::size_t>(t)];
        // NaN marks a polygon that is not flat. A real height is never confused with it, since
        // only finite heights are stored.
        heights.assign(static_cast<std::size_t>(tile->header->polyCount), std::numeric_limits<float>::quiet_NaN());
        for (int i = 0; i < tile->header->polyCount; ++i) {
            const dtPoly& poly = tile->polys[i];
            if (poly.getType() != DT_POLYTYPE_GROUND || i >= tile->header->detailMeshCount) continue;
            const float y = tile->verts[poly.verts[0] * 3 + 1];
            // Heights are compared bit for bit, without tolerance: 2, 2, 2 counts as flat, while a
            // single 2.0001 sends the polygon to Detour's own search.
            const auto bits = std::bit_cast<std::uint32_t>(y);
            bool same = std::isfinite(y) && bits != std::bit_cast<std::uint32_t>(-0.0f);
            for (int v = 1; same && v < poly.vertCount; ++v)
                same = std::bit_cast<std::uint32_t>(tile->verts[poly.verts[v] * 3 + 1]) == bits;
            const dtPolyDetail& detail = tile->detailMeshes[i];
            // Detail vertices count too, as they can bulge above or below a polygon whose corners
            // are level.
            for (unsigned v = 0; same && v < detail.vertCount; ++v)
                same = std::bit_cast<std::uint32_t>(tile->detailVerts[(detail.vertBase + v) * 3 + 1]) == bits;
            if (same) heights[static_cast<std::size_t>(i)] = y;
        }
    }
}

int NavMesh::flatPolygonCount() const {
    int n = 0;
    for (const auto& tile : flat_)
        for (float h : tile) n += std::isnan(h) ? 0 : 1;
    return n;
}

// Tests x and z only; the height of `pos` plays no part.
bool PolyOutline::over(const float* pos) const { return dtPointInPolygon(pos, verts.data(), count); }

// Copies the corners so that later containment tests need no tile lookup. It returns false for a
// bad reference or an off-mesh connection and then leaves `out` unchanged.
bool NavMesh::outline(dtPolyRef ref, PolyOutline& out) const {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(mesh_->getTileAndPolyByRef(ref, &tile, &poly)) || poly->getType() != DT_POLYTYPE_GROUND) return false;
    out.poly = ref;
    out.count = poly->vertCount;
    for (int v = 0; v < out.count; ++v)
        dtVcopy(&out.verts[static_cast<std::size_t>(v) * 3], &tile->verts[std::size_t{poly->verts[v]} * 3]);
    out.flat = flatHeight(ref);
    return true;
}

// Decoding does not check that the reference is still valid, so outline and standHeight validate
// it first. An index out of range reads as not flat.
float NavMesh::flatHeight(dtPolyRef ref) const {
    const auto t = static_cast<std::size_t>(mesh_->decodePolyIdTile(ref));
    const auto i = static_cast<std::size_t>(mesh_->decodePolyIdPoly(ref));
    return t < flat_.size() && i < flat_[t].size() ? flat_[t][i] : std::numeric_limits<float>::quiet_NaN();
}

// Detour answers a ground polygon's height exactly when the point passes its
// point-in-polygon test, so the answer tells whether the point is over it.
bool NavMesh::standHeight(dtPolyRef ref, const float* pos, float& height, bool knownOver) const {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(mesh_->getTileAndPolyByRef(ref, &tile, &poly))) return false;
    const float flat = flatHeight(ref);
    // Detour's full search handles sloped polygons and non-finite positions; the shortcut below
    // covers only flat ground.
    if (std::isnan(flat) || !dtVisfinite2D(pos)) {
        const bool found = dtStatusSucceed(query_->getPolyHeight(ref, pos, &height));
        // Detour also answers heights along off-mesh connections, which are not ground to stand
        // on. In that case `height` has been written although the result is false.
        return found && poly->getType() == DT_POLYTYPE_GROUND;
    }
    // `knownOver` lets a caller that has already tested the outline skip a second test. It matters
    // only on flat polygons.
    bool inside = knownOver;
    if (!inside) {
        PolyOutline o;
        inside = outline(ref, o) && o.over(pos);
    }
    if (inside) height = flat;
    return inside;
}

NavMesh::~NavMesh() {
    // The query points into the mesh, so it goes first. Freeing the mesh also frees the tile copy
    // made in fromData.
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

// Counts off-mesh connections as well, since Detour stores them as polygons.
int NavMesh::polygonCount() const {
    int n = 0;
    const dtNavMesh& mesh = *mesh_;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (tile && tile->header) n += tile->header->polyCount;
    }
    return n;
}

std::optional<PolyPoint> NavMesh::nearest(Vec3 p, Vec3 halfExtents) const {
    PolyPoint out;
    auto c = arr(p), e = arr(halfExtents);
    std::array<float, 3> n{};
    // An empty search box is no failure to Detour: it succeeds with reference 0, hence the second
    // test.
    if (dtStatusFailed(query_->findNearestPoly(c.data(), e.data(), &filter_, &out.poly, n.data())) || !out.poly)
        return std::nullopt;
    out.point = vec(n.data());
    return out;
}

// Falls back to the height passed in when Detour has no answer, such as for a point outside the
// polygon, so the result can always be used as a y coordinate.
float NavMesh::heightAt(dtPolyRef poly, Vec3 p) const {
    float h = p.y;
    auto c = arr(p);
    if (dtStatusFailed(query_->getPolyHeight(poly, c.data(), &h))) return p.y;
    return h;
}

}  // namespace engine::detail

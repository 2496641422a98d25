// The Detour side of a baked mesh. Every polygon carries flag 1 (see the baker), which
// the default filter includes.
#include "engine/nav/internal/nav_mesh.h"

#include <cstring>

#include <DetourAlloc.h>

namespace engine::detail {

namespace {
constexpr int kSearchNodes = 4096;
}

std::unique_ptr<NavMesh> NavMesh::fromData(const std::vector<unsigned char>& data, std::string& why) {
    std::unique_ptr<NavMesh> m(new NavMesh);
    m->mesh_ = dtAllocNavMesh();
    m->query_ = dtAllocNavMeshQuery();
    if (!m->mesh_ || !m->query_) {
        why = "out of memory";
        return nullptr;
    }
    auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(data.size()), DT_ALLOC_PERM));
    if (!copy) {
        why = "out of memory";
        return nullptr;
    }
    std::memcpy(copy, data.data(), data.size());
    if (dtStatusFailed(m->mesh_->init(copy, static_cast<int>(data.size()), DT_TILE_FREE_DATA))) {
        dtFree(copy);
        why = "the mesh data is not valid";
        return nullptr;
    }
    if (dtStatusFailed(m->query_->init(m->mesh_, kSearchNodes))) {
        why = "cannot set up path searches";
        return nullptr;
    }
    return m;
}

NavMesh::~NavMesh() {
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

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
    if (dtStatusFailed(query_->findNearestPoly(c.data(), e.data(), &filter_, &out.poly, n.data())) || !out.poly)
        return std::nullopt;
    out.point = vec(n.data());
    return out;
}

float NavMesh::heightAt(dtPolyRef poly, Vec3 p) const {
    float h = p.y;
    auto c = arr(p);
    if (dtStatusFailed(query_->getPolyHeight(poly, c.data(), &h))) return p.y;
    return h;
}

}  // namespace engine::detail

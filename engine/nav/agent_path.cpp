// The agent's corridor. movePosition and the corner search follow Detour's path corridor
// and straight-path search step by step (the string-pulling "funnel"), calling Detour's
// own query functions and geometry helpers, so that positions and corners come out the
// same to the bit; what they add is memory of the portals and of the target's point,
// which depend only on the mesh and the corridor and are asked for again every frame.
#include "engine/nav/internal/agent_path.h"

#include <algorithm>
#include <cmath>

#include <DetourCommon.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

namespace engine::detail {

namespace {

constexpr float kMinTargetDist = 0.01f;  // corners this close to the position are passed
constexpr int kMaxVisited = 16;

enum class Append { Full, Ended, More };

// Adds a corner, or updates the last when it is at the same place.
Append appendVertex(const float* pos, unsigned char flags, dtPolyRef ref, Corners& out) {
    if (out.count > 0 && dtVequal(&out.verts[static_cast<std::size_t>(out.count - 1) * 3], pos)) {
        out.flags[static_cast<std::size_t>(out.count - 1)] = flags;
        out.polys[static_cast<std::size_t>(out.count - 1)] = ref;
        return Append::More;
    }
    dtVcopy(&out.verts[static_cast<std::size_t>(out.count) * 3], pos);
    out.flags[static_cast<std::size_t>(out.count)] = flags;
    out.polys[static_cast<std::size_t>(out.count)] = ref;
    ++out.count;
    if (out.count >= kMaxCorners) return Append::Full;
    if (flags == DT_STRAIGHTPATH_END) return Append::Ended;
    return Append::More;
}

// The edge shared by polygon `from` and its neighbour `to`, left and right as seen from
// `from`, narrowed to the link's width at a tile border; Detour's rule, which its query
// keeps to itself.
bool portalPoints(const dtNavMesh& nav, dtPolyRef from, dtPolyRef to, float* left, float* right, unsigned char& toType) {
    const dtMeshTile* fromTile = nullptr;
    const dtPoly* fromPoly = nullptr;
    if (dtStatusFailed(nav.getTileAndPolyByRef(from, &fromTile, &fromPoly))) return false;
    const dtMeshTile* toTile = nullptr;
    const dtPoly* toPoly = nullptr;
    if (dtStatusFailed(nav.getTileAndPolyByRef(to, &toTile, &toPoly))) return false;
    toType = toPoly->getType();

    const dtLink* link = nullptr;
    for (unsigned int i = fromPoly->firstLink; i != DT_NULL_LINK; i = fromTile->links[i].next)
        if (fromTile->links[i].ref == to) {
            link = &fromTile->links[i];
            break;
        }
    if (!link) return false;
    // An off-mesh connection's portal is its end point.
    const auto offMeshEnd = [&](const dtMeshTile* tile, const dtPoly* poly, dtPolyRef other) {
        for (unsigned int i = poly->firstLink; i != DT_NULL_LINK; i = tile->links[i].next)
            if (tile->links[i].ref == other) {
                const float* v = &tile->verts[std::size_t{poly->verts[tile->links[i].edge]} * 3];
                dtVcopy(left, v);
                dtVcopy(right, v);
                return true;
            }
        return false;
    };
    if (fromPoly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION) return offMeshEnd(fromTile, fromPoly, to);
    if (toPoly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION) return offMeshEnd(toTile, toPoly, from);

    const int v0 = fromPoly->verts[link->edge];
    const int v1 = fromPoly->verts[(link->edge + 1) % static_cast<int>(fromPoly->vertCount)];
    dtVcopy(left, &fromTile->verts[static_cast<std::size_t>(v0) * 3]);
    dtVcopy(right, &fromTile->verts[static_cast<std::size_t>(v1) * 3]);
    if (link->side != 0xff && (link->bmin != 0 || link->bmax != 255)) {
        const float s = 1.0f / 255.0f;
        const float tmin = link->bmin * s;
        const float tmax = link->bmax * s;
        dtVlerp(left, &fromTile->verts[static_cast<std::size_t>(v0) * 3], &fromTile->verts[static_cast<std::size_t>(v1) * 3], tmin);
        dtVlerp(right, &fromTile->verts[static_cast<std::size_t>(v0) * 3], &fromTile->verts[static_cast<std::size_t>(v1) * 3], tmax);
    }
    return true;
}

}  // namespace

bool Corners::reachesEnd() const {
    return count > 0 && (flags[static_cast<std::size_t>(count - 1)] & DT_STRAIGHTPATH_END);
}

const Corners& AgentPath::corners(const NavMesh& mesh) {
    if (!fresh_) {
        corners_.count = findCorners(mesh, corners_);
        fresh_ = true;
        ++cornersFound_;
    }
    return corners_;
}

void AgentPath::forget() {
    fresh_ = false;
    over_ = false;
    first_.poly = 0;
    portalCount_ = portalNext_ = portalHint_ = firstPortal_ = 0;
    endPoly_ = 0;
}

void AgentPath::reset(dtPolyRef poly, Vec3 at) {
    path_[0] = poly;
    count_ = 1;
    pos_ = arr(at);
    target_ = pos_;
    forget();
}

void AgentPath::setCorridor(Vec3 target, const dtPolyRef* polys, int n) {
    n = std::clamp(n, 0, kMaxPath);
    target_ = arr(target);
    std::copy(polys, polys + n, path_.begin());
    count_ = n;
    forget();
}

bool AgentPath::movePosition(Vec3 to, const NavMesh& mesh) {
    if (count_ == 0) return false;
    const auto npos = arr(to);
    std::array<float, 3> result{};
    std::array<dtPolyRef, kMaxVisited> visited{};
    int nvisited = 0;
    // Detour's surface walk ends on its first polygon when the target is over it: the
    // result is the target and the one polygon visited. Most steps are that short.
    if (first_.poly != path_[0] && !mesh.outline(path_[0], first_)) first_.poly = 0;
    const bool stays = first_.poly && dtVisfinite(pos_.data()) && dtVisfinite(npos.data()) && first_.over(npos.data());
    if (stays) {
        result = npos;
        visited[0] = path_[0];
        nvisited = 1;
    } else if (!dtStatusSucceed(mesh.query().moveAlongSurface(path_[0], pos_.data(), npos.data(), &mesh.filter(),
                                                              result.data(), visited.data(), &nvisited, kMaxVisited))) {
        return false;
    }
    // Merging in the one polygon visited, the first, changes the path only where that
    // polygon comes again further on (the merge cuts the loop out): most steps skip it.
    if (!stays || std::find(path_.begin() + 1, path_.begin() + count_, path_[0]) != path_.begin() + count_)
        count_ = dtMergeCorridorStartMoved(path_.data(), count_, kMaxPath, visited.data(), nvisited);
    // Stand on the surface; a point off the polygon keeps the height it had. Staying,
    // the first polygon is still the one the target is over.
    float h = pos_[1];
    if (stays && !std::isnan(first_.flat)) {
        h = first_.flat;
        over_ = true;
    } else {
        over_ = mesh.standHeight(path_[0], result.data(), h, stays);
    }
    result[1] = h;
    pos_ = result;
    fresh_ = false;
    return true;
}

int AgentPath::findCorners(const NavMesh& mesh, Corners& out) {
    int n = straightPath(mesh, out);
    // Drop the corners the position stands on.
    while (n) {
        if ((out.flags[0] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) || dtVdist2DSqr(&out.verts[0], pos_.data()) > dtSqr(kMinTargetDist))
            break;
        --n;
        // Each corner one place down; a few at most, so no library call.
        for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k) {
            out.flags[k] = out.flags[k + 1];
            out.polys[k] = out.polys[k + 1];
            for (std::size_t c = 0; c < 3; ++c) out.verts[k * 3 + c] = out.verts[k * 3 + 3 + c];
        }
    }
    // Nothing past an off-mesh connection.
    for (int i = 0; i < n; ++i)
        if (out.flags[static_cast<std::size_t>(i)] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) return i + 1;
    return n;
}

// The funnel asks for the corridor's portals in order, and they were kept in that
// order: the search starts where the last one was found.
bool AgentPath::portal(const NavMesh& mesh, dtPolyRef from, dtPolyRef to, const Portal*& out) {
    const auto after = [this](std::size_t i) { return i + 1 < portalCount_ ? i + 1 : 0; };
    std::size_t i = portalHint_ < portalCount_ ? portalHint_ : 0;
    for (std::size_t n = 0; n < portalCount_; ++n, i = after(i))
        if (portals_[i].from == from && portals_[i].to == to) {
            out = &portals_[i];
            portalHint_ = after(i);
            return true;
        }
    Portal p;
    p.from = from;
    p.to = to;
    if (!portalPoints(*mesh.query().getAttachedNavMesh(), from, to, p.left.data(), p.right.data(), p.toType)) return false;
    Portal& slot = portals_[portalNext_];
    slot = p;
    portalNext_ = (portalNext_ + 1) % kPortals;
    portalCount_ = std::min(portalCount_ + 1, kPortals);
    portalHint_ = portalNext_ < portalCount_ ? portalNext_ : 0;
    out = &slot;
    return true;
}

bool AgentPath::targetOnPath(const NavMesh& mesh, const float*& out) {
    const dtPolyRef last = path_[static_cast<std::size_t>(count_ - 1)];
    if (endPoly_ != last) {
        if (dtStatusFailed(mesh.query().closestPointOnPolyBoundary(last, target_.data(), end_.data()))) {
            endPoly_ = 0;
            return false;
        }
        endPoly_ = last;
    }
    out = end_.data();
    return true;
}

// The straightened path from the position through the corridor to the target, at most
// kMaxCorners points, the first being the position itself.
int AgentPath::straightPath(const NavMesh& mesh, Corners& out) {
    out.count = 0;
    if (!dtVisfinite(pos_.data()) || !dtVisfinite(target_.data()) || count_ <= 0 || !path_[0]) return 0;
    const dtNavMeshQuery& query = mesh.query();
    const dtPolyRef* path = path_.data();
    const int pathSize = count_;

    // Over its polygon, the position is its own closest point on it (Detour's answer).
    std::array<float, 3> start = pos_;
    if (!over_ && dtStatusFailed(query.closestPointOnPolyBoundary(path[0], pos_.data(), start.data()))) return 0;
    const float* endAt = nullptr;
    if (!targetOnPath(mesh, endAt)) return 0;
    std::array<float, 3> end{};
    dtVcopy(end.data(), endAt);

    // The start goes first into the empty list, as appendVertex would put it.
    static_assert(kMaxCorners > 1 && DT_STRAIGHTPATH_START != DT_STRAIGHTPATH_END);
    dtVcopy(out.verts.data(), start.data());
    out.flags[0] = DT_STRAIGHTPATH_START;
    out.polys[0] = path[0];
    out.count = 1;

    if (pathSize > 1) {
        float apex[3], portalLeft[3], portalRight[3];
        dtVcopy(apex, start.data());
        dtVcopy(portalLeft, apex);
        dtVcopy(portalRight, apex);
        int apexIndex = 0, leftIndex = 0, rightIndex = 0;
        unsigned char leftPolyType = 0, rightPolyType = 0;
        dtPolyRef leftPolyRef = path[0], rightPolyRef = path[0];
        // One side of the funnel crossed the other: its corner is the next corner and the
        // new apex, and the search goes on from the portal it came from. False: stop.
        auto restartAt = [&](const float* side, int sideIndex, dtPolyRef ref, unsigned char type, int& i) {
            dtVcopy(apex, side);
            apexIndex = sideIndex;
            unsigned char flags = 0;
            if (!ref) flags = DT_STRAIGHTPATH_END;
            else if (type == DT_POLYTYPE_OFFMESH_CONNECTION) flags = DT_STRAIGHTPATH_OFFMESH_CONNECTION;
            if (appendVertex(apex, flags, ref, out) != Append::More) return false;
            dtVcopy(portalLeft, apex);
            dtVcopy(portalRight, apex);
            leftIndex = rightIndex = apexIndex;
            i = apexIndex;
            return true;
        };

        for (int i = 0; i < pathSize; ++i) {
            const float* left = nullptr;
            const float* right = nullptr;
            unsigned char toType = 0;
            if (i + 1 < pathSize) {
                const Portal* p = nullptr;
                if (i == 0) portalHint_ = firstPortal_;
                if (!portal(mesh, path[i], path[i + 1], p)) {
                    // The next polygon is gone: end on this one with what was found so far.
                    if (dtStatusFailed(query.closestPointOnPolyBoundary(path[i], target_.data(), end.data()))) return out.count;
                    appendVertex(end.data(), 0, path[i], out);
                    return out.count;
                }
                if (i == 0) firstPortal_ = static_cast<std::size_t>(p - portals_.data());
                left = p->left.data();
                right = p->right.data();
                toType = p->toType;
                // Starting right at the portal: go on to the next.
                if (i == 0) {
                    float t = 0;
                    if (dtDistancePtSegSqr2D(apex, left, right, t) < dtSqr(0.001f)) continue;
                }
            } else {
                left = right = end.data();
                toType = DT_POLYTYPE_GROUND;
            }

            // The right side of the funnel.
            if (dtTriArea2D(apex, portalRight, right) <= 0.0f) {
                if (dtVequal(apex, portalRight) || dtTriArea2D(apex, portalLeft, right) > 0.0f) {
                    dtVcopy(portalRight, right);
                    rightPolyRef = (i + 1 < pathSize) ? path[i + 1] : 0;
                    rightPolyType = toType;
                    rightIndex = i;
                } else {
                    if (!restartAt(portalLeft, leftIndex, leftPolyRef, leftPolyType, i)) return out.count;
                    continue;
                }
            }

            // The left side of the funnel.
            if (dtTriArea2D(apex, portalLeft, left) >= 0.0f) {
                if (dtVequal(apex, portalLeft) || dtTriArea2D(apex, portalRight, left) < 0.0f) {
                    dtVcopy(portalLeft, left);
                    leftPolyRef = (i + 1 < pathSize) ? path[i + 1] : 0;
                    leftPolyType = toType;
                    leftIndex = i;
                } else {
                    if (!restartAt(portalRight, rightIndex, rightPolyRef, rightPolyType, i)) return out.count;
                    continue;
                }
            }
        }
    }
    appendVertex(end.data(), DT_STRAIGHTPATH_END, 0, out);
    return out.count;
}

}  // namespace engine::detail

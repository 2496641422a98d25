// NavAgent: a Detour path corridor per agent. Each update it takes the next corners of
// the straightened path, steers its velocity towards the first (within its acceleration,
// braking for the end when auto-braking), slides along the mesh surface, stands on it
// and turns towards where it goes.
#include "engine/nav/nav_agent.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <DetourPathCorridor.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/nav/internal/nav_mesh.h"
#include "engine/nav/navigation.h"

namespace engine::detail {

class AgentPath {
public:
    AgentPath() { corridor.init(kMaxPath); }
    static constexpr int kMaxPath = 256;
    dtPathCorridor corridor;
};

}  // namespace engine::detail

namespace engine {

namespace {

constexpr int kMaxCorners = 8;
constexpr float kArrived = 0.01f;     // this close counts as there when the stopping distance is 0
constexpr float kMovedByCode = 1e-3f;  // the object was placed elsewhere by other code
constexpr float kJump = 2.0f;          // a move this long is a new start, not a slide

Vec3 searchBox(const NavAgent& a) {
    float across = std::max(2.0f, a.radius * 4);
    return {across, std::max(4.0f, a.height * 2), across};
}

struct Corners {
    std::array<float, std::size_t{kMaxCorners} * 3> verts{};
    std::array<unsigned char, kMaxCorners> flags{};
    std::array<dtPolyRef, kMaxCorners> polys{};
    int count = 0;
    [[nodiscard]] Vec3 at(int i) const { return detail::vec(&verts[static_cast<std::size_t>(i) * 3]); }
    [[nodiscard]] bool reachesEnd() const {
        return count > 0 && (flags[static_cast<std::size_t>(count - 1)] & DT_STRAIGHTPATH_END);
    }
};

Corners cornersOf(dtPathCorridor& c, const detail::NavMesh& mesh) {
    Corners out;
    out.count = c.findCorners(out.verts.data(), out.flags.data(), out.polys.data(), kMaxCorners, &mesh.query(),
                              &mesh.filter());
    return out;
}

// Along the straightened path from `pos` through the corners to the corridor's target.
float pathLength(Vec3 pos, const Corners& corners, Vec3 target) {
    float len = 0;
    Vec3 at = pos;
    for (int i = 0; i < corners.count; ++i) {
        len += distance(at, corners.at(i));
        at = corners.at(i);
    }
    if (!corners.reachesEnd()) len += distance(at, target);
    return len;
}

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

}  // namespace

NavAgent::NavAgent() : path_(std::make_unique<detail::AgentPath>()) {}
NavAgent::~NavAgent() = default;

bool NavAgent::setDestination(Vec3 target) {
    destination = target;
    arrived_ = false;
    pathPending_ = Navigation::of(engine()).hasMesh();
    return pathPending_;
}

void NavAgent::resetPath() {
    destination.reset();
    pathPending_ = hasPath_ = false;
    remaining_ = 0;
    velocity_ = {};
}

bool NavAgent::warp(Vec3 position) {
    transform().setPosition(position);
    placed_ = false;
    Navigation& nav = Navigation::of(engine());
    if (!nav.mesh()) return false;
    meshGeneration_ = nav.generation();
    placed_ = findPlace();
    if (placed_ && destination) pathPending_ = true;
    return placed_;
}

std::optional<Vec3> NavAgent::pathEnd() const {
    if (!hasPath_) return std::nullopt;
    return detail::vec(path_->corridor.getTarget());
}

void NavAgent::onStart() {
    if (destination) setDestination(*destination);
}

void NavAgent::onDisable() {
    velocity_ = {};
    placed_ = false;  // it may be moved while switched off
    if (hasPath_) pathPending_ = true;
    hasPath_ = false;
}

void NavAgent::onUpdate() {
    Navigation& nav = Navigation::of(engine());
    detail::NavMesh* mesh = nav.mesh();
    if (!mesh) {
        if (!warnedNoMesh_)
            engine().log().print("nav: {} has no navigation mesh to walk on; it stands still", gameObject().path());
        warnedNoMesh_ = true;
        velocity_ = {};
        return;
    }
    if (!placed_ || meshGeneration_ != nav.generation()) {
        meshGeneration_ = nav.generation();
        placed_ = findPlace();
        if (placed_ && destination && (hasPath_ || !pathPending_)) pathPending_ = hasPath_ || pathPending_;
        if (!placed_) return;
    }
    Vec3 pos = transform().position();
    if (distance(pos, lastPosition_) > kMovedByCode) {
        // Moved by other code: slide the corridor along, or start afresh after a jump.
        auto p = detail::arr(pos - Vec3{0, baseOffset, 0});
        bool slid = distance(pos, lastPosition_) < kJump && path_->corridor.movePosition(p.data(), &mesh->query(), &mesh->filter());
        lastPosition_ = pos;
        if (!slid) {
            placed_ = findPlace();
            if (!placed_) return;
            if (destination) pathPending_ = true;
        }
    }
    if (pathPending_) plan();
    float dt = static_cast<float>(engine().time().deltaTime);
    if (hasPath_ && dt > 0) walk(dt);
}

bool NavAgent::findPlace() {
    const detail::NavMesh& mesh = *Navigation::of(engine()).mesh();
    Vec3 at = transform().position() - Vec3{0, baseOffset, 0};
    auto hit = mesh.nearest(at, searchBox(*this));
    if (!hit) {
        if (!warnedOffMesh_)
            engine().log().print("nav: {} is not on the navigation mesh; it stands still", gameObject().path());
        warnedOffMesh_ = true;
        velocity_ = {};
        return false;
    }
    auto p = detail::arr(hit->point);
    path_->corridor.reset(hit->poly, p.data());
    hit->point.y = mesh.heightAt(hit->poly, hit->point);
    transform().setPosition(hit->point + Vec3{0, baseOffset, 0});
    lastPosition_ = transform().position();
    return true;
}

void NavAgent::plan() {
    pathPending_ = false;
    hasPath_ = false;
    if (!destination) return;
    const detail::NavMesh& mesh = *Navigation::of(engine()).mesh();
    auto end = mesh.nearest(*destination, searchBox(*this));
    if (!end) {
        engine().log().print("nav: {} cannot head for ({}, {}, {}): no navigation mesh near it", gameObject().path(),
                             destination->x, destination->y, destination->z);
        return;
    }
    dtPathCorridor& corridor = path_->corridor;
    std::array<dtPolyRef, detail::AgentPath::kMaxPath> polys{};
    int n = 0;
    auto goal = detail::arr(end->point);
    if (dtStatusFailed(mesh.query().findPath(corridor.getFirstPoly(), end->poly, corridor.getPos(), goal.data(),
                                             &mesh.filter(), polys.data(), &n, detail::AgentPath::kMaxPath)) ||
        n == 0)
        return;
    // Out of reach: walk to the nearest point that can be reached.
    if (polys[static_cast<std::size_t>(n - 1)] != end->poly) {
        std::array<float, 3> near{};
        mesh.query().closestPointOnPoly(polys[static_cast<std::size_t>(n - 1)], goal.data(), near.data(), nullptr);
        goal = near;
    }
    corridor.setCorridor(goal.data(), polys.data(), n);
    hasPath_ = true;
    arrived_ = false;
    remaining_ = pathLength(detail::vec(corridor.getPos()), cornersOf(corridor, mesh), detail::vec(goal.data()));
}

void NavAgent::walk(float dt) {
    const detail::NavMesh& mesh = *Navigation::of(engine()).mesh();
    dtPathCorridor& corridor = path_->corridor;
    Vec3 pos = detail::vec(corridor.getPos());
    Vec3 target = detail::vec(corridor.getTarget());
    Corners corners = cornersOf(corridor, mesh);
    remaining_ = pathLength(pos, corners, target);
    const float stopAt = std::max(stoppingDistance, kArrived);
    if (remaining_ <= stopAt) {
        velocity_ = {};
        arrive();
        return;
    }
    if (isStopped) {
        velocity_ = {};
        return;
    }
    Vec3 next = corners.count > 0 ? corners.at(0) : target;
    Vec3 dir = flat(next - pos).normalized();
    float want = speed;
    if (autoBraking) want = std::min(want, std::sqrt(2 * std::max(acceleration, 0.01f) * (remaining_ - stoppingDistance)));
    velocity_ = moveTowards(velocity_, dir * want, std::max(acceleration, 0.0f) * dt);
    Vec3 step = velocity_ * dt;
    // Never past where it is to stop.
    if (float room = remaining_ - stoppingDistance; corners.count <= 1 && step.length() > room)
        step = step.normalized() * std::max(room, 0.0f);
    auto to = detail::arr(pos + step);
    corridor.movePosition(to.data(), &mesh.query(), &mesh.filter());
    Vec3 at = detail::vec(corridor.getPos());
    at.y = mesh.heightAt(corridor.getFirstPoly(), at);
    transform().setPosition(at + Vec3{0, baseOffset, 0});
    lastPosition_ = transform().position();
    if (Vec3 heading = flat(velocity_); heading.length() > 1e-3f)
        transform().setRotation(rotateTowards(transform().rotation(), Quat::lookRotation(heading), angularSpeed * dt));
    remaining_ = pathLength(detail::vec(corridor.getPos()), cornersOf(corridor, mesh), target);
    if (remaining_ <= stopAt) {
        velocity_ = {};
        arrive();
    }
}

void NavAgent::arrive() {
    if (arrived_) return;
    arrived_ = true;
    onArrive.invoke(engine());
}

}  // namespace engine

// NavAgent: a path corridor per agent. Each update it takes the next corners of
// the straightened path, steers its velocity towards the first (within its acceleration,
// braking for the end when auto-braking), slides along the mesh surface, stands on it
// and turns towards where it goes. The corners are found again only when the corridor
// changed (the agent moved along it, was placed or got a new path): an agent that
// stands, or one whose last step already found them, does no search.
#include "engine/nav/nav_agent.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/nav/internal/agent_path.h"
#include "engine/nav/internal/nav_mesh.h"
#include "engine/nav/navigation.h"

namespace engine {

namespace {

using detail::Corners;
constexpr float kArrived = 0.01f;     // this close counts as there when the stopping distance is 0
constexpr float kMovedByCode = 1e-3f;  // the object was placed elsewhere by other code
constexpr float kJump = 2.0f;          // a move this long is a new start, not a slide

Vec3 searchBox(const NavAgent& a) {
    float across = std::max(2.0f, a.radius * 4);
    return {across, std::max(4.0f, a.height * 2), across};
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
    pathPending_ = nav().hasMesh();
    return pathPending_;
}

void NavAgent::resetPath() {
    destination.reset();
    pathPending_ = hasPath_ = false;
    remaining_ = 0;
    remainingFrom_ = 0;
    velocity_ = {};
}

bool NavAgent::warp(Vec3 position) {
    transform().setPosition(position);
    placed_ = false;
    Navigation& nav = this->nav();
    if (!nav.mesh()) return false;
    meshGeneration_ = nav.generation();
    placed_ = findPlace();
    if (placed_ && destination) pathPending_ = true;
    return placed_;
}

std::optional<Vec3> NavAgent::pathEnd() const {
    if (!hasPath_) return std::nullopt;
    return path_->target();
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

Navigation& NavAgent::nav() {
    // The engine keeps its systems for as long as it has objects.
    if (!nav_) nav_ = &Navigation::of(engine());
    return *nav_;
}

void NavAgent::onUpdate() {
    Navigation& nav = this->nav();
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
        bool slid = distance(pos, lastPosition_) < kJump && path_->movePosition(pos - Vec3{0, baseOffset, 0}, *mesh);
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
    const detail::NavMesh& mesh = *nav().mesh();
    Vec3 at = transform().position() - Vec3{0, baseOffset, 0};
    auto hit = mesh.nearest(at, searchBox(*this));
    if (!hit) {
        if (!warnedOffMesh_)
            engine().log().print("nav: {} is not on the navigation mesh; it stands still", gameObject().path());
        warnedOffMesh_ = true;
        velocity_ = {};
        return false;
    }
    path_->reset(hit->poly, hit->point);
    hit->point.y = mesh.heightAt(hit->poly, hit->point);
    transform().setPosition(hit->point + Vec3{0, baseOffset, 0});
    lastPosition_ = transform().position();
    return true;
}

void NavAgent::plan() {
    pathPending_ = false;
    hasPath_ = false;
    if (!destination) return;
    const detail::NavMesh& mesh = *nav().mesh();
    auto end = mesh.nearest(*destination, searchBox(*this));
    if (!end) {
        engine().log().print("nav: {} cannot head for ({}, {}, {}): no navigation mesh near it", gameObject().path(),
                             destination->x, destination->y, destination->z);
        return;
    }
    std::array<dtPolyRef, detail::AgentPath::kMaxPath> polys{};
    int n = 0;
    auto goal = detail::arr(end->point);
    if (dtStatusFailed(mesh.query().findPath(path_->firstPoly(), end->poly, path_->posData(), goal.data(),
                                             &mesh.filter(), polys.data(), &n, detail::AgentPath::kMaxPath)) ||
        n == 0)
        return;
    // Out of reach: walk to the nearest point that can be reached.
    if (polys[static_cast<std::size_t>(n - 1)] != end->poly) {
        std::array<float, 3> near{};
        mesh.query().closestPointOnPoly(polys[static_cast<std::size_t>(n - 1)], goal.data(), near.data(), nullptr);
        goal = near;
    }
    path_->setCorridor(detail::vec(goal.data()), polys.data(), n);
    hasPath_ = true;
    arrived_ = false;
    remaining_ = pathLength(path_->pos(), path_->corners(mesh), detail::vec(goal.data()));
    remainingFrom_ = path_->cornersFound();
}

void NavAgent::walk(float dt) {
    const detail::NavMesh& mesh = *nav().mesh();
    detail::AgentPath& path = *path_;
    const Vec3 pos = path.pos();
    const Vec3 target = path.target();
    // Found, and measured, at the end of the last step when nothing moved the agent since.
    const Corners& corners = path.corners(mesh);  // read only before the slide below changes them
    if (remainingFrom_ != path.cornersFound()) {
        remaining_ = pathLength(pos, corners, target);
        remainingFrom_ = path.cornersFound();
    }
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
    // The slide leaves the corridor's position on the surface of its first polygon.
    path.movePosition(pos + step, mesh);
    // Moving does not turn it: the facing is read while the world pose is still fresh,
    // and the new one is read back once, after both writes.
    Transform& t = transform();
    const Quat facing = t.rotation();
    t.setPosition(path.pos() + Vec3{0, baseOffset, 0});
    if (Vec3 heading = flat(velocity_); heading.length() > 1e-3f)
        t.setRotation(rotateTowards(facing, Quat::lookRotation(heading), angularSpeed * dt));
    lastPosition_ = t.position();
    remaining_ = pathLength(path.pos(), path.corners(mesh), target);
    remainingFrom_ = path.cornersFound();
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

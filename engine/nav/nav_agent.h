// An agent that walks its object along the navigation mesh to a destination: it speeds
// up and brakes within its limits, turns towards where it goes at its angular speed,
// stops within its stopping distance and stands on the mesh surface.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/scene/event.h"

namespace engine {

class Navigation;

namespace detail {
class AgentPath;
}

class NavAgent : public Component {
public:
    NavAgent();
    ~NavAgent() override;

    // Designer-set; code may change them at any time.
    float speed = 3.5f;
    float acceleration = 8;
    float angularSpeed = 120;  // degrees per second
    float stoppingDistance = 0;
    bool autoBraking = true;   // slow down so as to stop at the destination
    float radius = 0.5f;
    float height = 2;
    float baseOffset = 0;      // object height above the mesh surface
    bool isStopped = false;    // keeps the path but does not move
    std::optional<Vec3> destination;  // where the agent heads; set in a scene, it heads there at start
    Event onArrive;            // fired once each time it reaches a destination

    // Plans a walk to `target` at the agent's next update; false when there is no mesh.
    bool setDestination(Vec3 target);
    void stop() { isStopped = true; }
    void resume() { isStopped = false; }
    // Clears the path; the agent stands where it is.
    void resetPath();
    // Places the agent at `position` (on the mesh), keeping its destination.
    bool warp(Vec3 position);

    [[nodiscard]] bool pathPending() const { return pathPending_; }
    [[nodiscard]] bool hasPath() const { return hasPath_; }
    // Along the path from the agent to where it will stop; 0 without a path.
    [[nodiscard]] float remainingDistance() const { return remaining_; }
    [[nodiscard]] Vec3 velocity() const { return velocity_; }
    // The point the agent walks to: the destination, or the nearest reachable point.
    [[nodiscard]] std::optional<Vec3> pathEnd() const;

protected:
    void onStart() override;
    void onUpdate() override;
    void onDisable() override;

private:
    Navigation& nav();
    [[nodiscard]] bool findPlace();
    void plan();
    void walk(float dt);
    void arrive();

    std::unique_ptr<detail::AgentPath> path_;
    Navigation* nav_ = nullptr;
    bool pathPending_ = false;
    bool hasPath_ = false;
    bool arrived_ = false;
    bool placed_ = false;
    bool warnedNoMesh_ = false;
    bool warnedOffMesh_ = false;
    float remaining_ = 0;
    std::uint64_t remainingFrom_ = 0;  // the corners remaining_ was measured along
    Vec3 velocity_{};
    Vec3 lastPosition_{};
    std::uint64_t meshGeneration_ = 0;
};

}  // namespace engine

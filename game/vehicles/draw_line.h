// A path aid for laying out routes: DrawLine holds waypoint objects and answers a point
// on the curve through them; Bezier computes that point. Nothing in play depends on it,
// and with no scene editor here its waypoint markers are not drawn.
#pragma once

#include <span>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

class Bezier {
public:
    // The quadratic Bezier point at t (clamped to 0..1; NaN reads as 0) through the world
    // positions of the last three waypoints; (0, 0, 0) with fewer than three. Empty
    // handles count as waypoints at the origin.
    [[nodiscard]] static engine::Vec3 GetPoint(std::span<const engine::Ref<engine::GameObject>> wayPoints, float t);
};

class DrawLine : public engine::Component {
public:
    static constexpr float kMarkerRadius = 1;    // of the wire sphere an editor would draw
    static constexpr float kMarkerLift = 0.2f;   // above each waypoint

    // The designer's list, kept as it is when play starts, so GetPoint answers the path
    // that was laid out rather than an empty one.
    std::vector<engine::Ref<engine::GameObject>> wayPoints;

    // Bezier's point for t, taken as a point in this object's own space and returned in
    // world space (its position, rotation and scale applied).
    [[nodiscard]] engine::Vec3 GetPoint(float t) const;
};

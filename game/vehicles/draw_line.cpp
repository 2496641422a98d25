// The curve point through a list of waypoints.
#include "game/vehicles/draw_line.h"

#include <cmath>

#include "engine/core/game_object.h"

engine::Vec3 Bezier::GetPoint(std::span<const engine::Ref<engine::GameObject>> wayPoints, float t) {
    std::size_t n = wayPoints.size();
    if (n < 3) return {};
    t = std::isnan(t) ? 0 : engine::clamp01(t);
    auto at = [&](std::size_t i) {
        engine::GameObject* g = wayPoints[i].get();
        return g ? g->transform.position() : engine::Vec3{};
    };
    // Each run of three consecutive waypoints gives a point in turn and the last one
    // stands, so only the last three decide it.
    engine::Vec3 p0 = at(n - 3), p1 = at(n - 2), p2 = at(n - 1);
    return engine::lerp(engine::lerp(p0, p1, t), engine::lerp(p1, p2, t), t);
}

engine::Vec3 DrawLine::GetPoint(float t) const {
    return transform().transformPoint(Bezier::GetPoint(wayPoints, t));
}

// Small measures the built-in player's parts share.
#pragma once

#include <cmath>

#include "engine/core/math.h"

namespace bot {

inline constexpr double kReplanSeconds = 1.5;  // a route is planned anew this often

// Distance over the ground, heights left out.
inline float flat(engine::Vec3 a, engine::Vec3 b) { return engine::distance({a.x, 0, a.z}, {b.x, 0, b.z}); }

// Degrees from heading `yaw` to the direction `d` (positive: turn right).
inline float headingError(float yaw, engine::Vec3 d) {
    float want = std::atan2(d.x, d.z) * engine::kRad2Deg;
    return engine::deltaAngle(yaw, want);
}

}  // namespace bot

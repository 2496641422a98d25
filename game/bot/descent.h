// The aircraft's way down to a roof or to the water: a straight run into the goal along
// one of sixteen headings, flown at a height that falls from cruise to the arrival height
// over its outer part and stays level over the last stretch. A run counts as clear when
// every building under it, and under the wings' width either side, stays well below
// that height.
#pragma once

#include "engine/core/math.h"
#include "game/bot/route_grid.h"

namespace bot {

struct DescentProfile {
    float arrival = 4;    // height over the goal
    float cruise = 25;    // height at the run's outer end
    float length = 90;    // from the goal to the outer end
    float level = 40;     // the last stretch, flown level at the arrival height
    float margin = 2.5f;  // kept over every building
    float width = 4;      // either side of the middle line

    // The height flown `along` metres out from the goal.
    [[nodiscard]] float altitude(float along) const {
        return arrival + engine::clamp01((along - level) / (length - level)) * (cruise - arrival);
    }
};

struct DescentRun {
    engine::Vec3 stage{};   // the outer end, where the descent starts
    float clearance = 0;    // the least height kept over the buildings on the way in
    [[nodiscard]] bool clear(const DescentProfile& p) const { return clearance >= p.margin; }
};

// The run for an aircraft at `from`: among the clear ones, the one it reaches soonest
// (the way to its outer end and the turn there onto the run); with none clear, the one
// that keeps highest over the buildings.
[[nodiscard]] DescentRun chooseDescent(const RouteGrid& grid, engine::Vec3 goal, engine::Vec3 from, const DescentProfile& profile);

// The least height the run from `stage` into `goal` keeps over the buildings.
[[nodiscard]] float descentClearance(const RouteGrid& grid, engine::Vec3 goal, engine::Vec3 stage, const DescentProfile& profile);

}  // namespace bot

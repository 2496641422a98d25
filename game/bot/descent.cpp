// Choosing the aircraft's descent run over the map's buildings.
#include "game/bot/descent.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bot {

namespace {
constexpr int kHeadings = 16;
constexpr float kStep = 2;
constexpr float kTurnCost = 0.4f;  // metres of the way per degree of turn at the outer end
}  // namespace

float descentClearance(const RouteGrid& grid, engine::Vec3 goal, engine::Vec3 stage, const DescentProfile& profile) {
    engine::Vec3 dir{stage.x - goal.x, 0, stage.z - goal.z};
    const float length = dir.length();
    if (length < 1e-3f) return 0;
    dir = dir * (1 / length);
    const engine::Vec3 side{dir.z, 0, -dir.x};
    float least = std::numeric_limits<float>::max();
    for (float along = 0; along <= length; along += kStep)
        for (float across : {-profile.width, 0.0f, profile.width}) {
            engine::Vec3 p = goal + dir * along + side * across;
            least = std::min(least, profile.altitude(along) - grid.top(p));
        }
    return least;
}

DescentRun chooseDescent(const RouteGrid& grid, engine::Vec3 goal, engine::Vec3 from, const DescentProfile& profile) {
    DescentRun best, highest;
    float bestCost = std::numeric_limits<float>::max();
    highest.clearance = -std::numeric_limits<float>::max();
    for (int k = 0; k < kHeadings; ++k) {
        const float a = static_cast<float>(k) * (360.0f / kHeadings) * engine::kDeg2Rad;
        const engine::Vec3 dir{std::sin(a), 0, std::cos(a)};
        DescentRun run;
        run.stage = goal + dir * profile.length;
        run.stage.y = 0;
        run.clearance = descentClearance(grid, goal, run.stage, profile);
        if (run.clearance > highest.clearance) highest = run;
        if (!run.clear(profile)) continue;
        // The aircraft arrives at the outer end heading away from where it came from and
        // turns there onto the run, towards the goal.
        engine::Vec3 arriving{run.stage.x - from.x, 0, run.stage.z - from.z};
        float turn = 0;
        if (arriving.length() > 1e-3f) {
            const float c = engine::clampf(engine::dot(arriving.normalized(), dir * -1.0f), -1, 1);
            turn = std::acos(c) * engine::kRad2Deg;
        }
        const float cost = arriving.length() + kTurnCost * turn;
        if (cost < bestCost) bestCost = cost, best = run;
    }
    return bestCost < std::numeric_limits<float>::max() ? best : highest;
}

}  // namespace bot

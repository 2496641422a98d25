// The built-in player's map of a level: which ground is open water, which is walkable
// land and which is taken by buildings, on a flat grid, with the shortest routes over it.
// Built once per level from the scene's static colliders, as a player learns the map
// by looking at it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class Engine;
}

namespace bot {

enum class Ground : std::uint8_t { Blocked, Water, Land };

// Which grounds a route may cross.
struct RouteRules {
    bool water = true;
    bool land = true;
};

class RouteGrid {
public:
    static constexpr float kCell = 2.5f;
    static constexpr float kHalfSpan = 160;  // the grid covers -160..160 in x and z
    // Where the look for a building's top starts: above every tower block and every
    // height the aircraft flies at, below the world's ceiling.
    static constexpr float kSkyHeight = 50;

    // Surveys the loaded scene: water under a trigger tagged "water", land under any
    // other static collider at ground level, blocked within `clearance` of a static solid
    // standing above the ground.
    void survey(engine::Engine& engine, float clearance);
    // The same, a few rows of cells per call, so no frame takes long: true once the whole
    // map is known.
    bool surveySome(engine::Engine& engine, float clearance, int rows);

    // Looks again at the ground within `radius` of `centre` (a building the aircraft
    // crashed into is gone).
    void resurvey(engine::Engine& engine, engine::Vec3 centre, float radius);

    [[nodiscard]] Ground ground(engine::Vec3 p) const;
    // The height of the tallest building on the cells round `p` (0 over open ground): what
    // an aircraft passing over `p` must stay above.
    [[nodiscard]] float top(engine::Vec3 p) const;
    [[nodiscard]] bool surveyed() const { return !cells_.empty() && surveyedRows_ >= side(); }

    // Corner points of a short route from `from` to `to` (the last one is `to`), over
    // the grounds `rules` allow. The start cell always counts as open, so a route leads
    // out of a tight spot. None when there is no way.
    [[nodiscard]] std::optional<std::vector<engine::Vec3>> route(engine::Vec3 from, engine::Vec3 to, RouteRules rules) const;

    // The centre of the open cell nearest to `p` (or `p` itself when its cell is open).
    [[nodiscard]] std::optional<engine::Vec3> nearestOpen(engine::Vec3 p, RouteRules rules) const;

    // The centre of the allowed cell nearest to `from` that lies at least `distance` from
    // every one of `away` (over the ground): somewhere to wait out of reach. None when no
    // such cell exists.
    [[nodiscard]] std::optional<engine::Vec3> nearestClearOf(engine::Vec3 from, const std::vector<engine::Vec3>& away,
                                                             float distance, RouteRules rules) const;

    // True when the straight line crosses only allowed cells.
    [[nodiscard]] bool clearLine(engine::Vec3 a, engine::Vec3 b, RouteRules rules) const;

private:
    [[nodiscard]] int side() const { return static_cast<int>(2 * kHalfSpan / kCell); }
    [[nodiscard]] std::optional<int> cellOf(engine::Vec3 p) const;
    [[nodiscard]] engine::Vec3 centre(int cell) const;
    [[nodiscard]] bool allowed(int cell, RouteRules rules) const;
    [[nodiscard]] std::optional<int> nearestAllowed(int cell, RouteRules rules) const;

    [[nodiscard]] Ground look(engine::Engine& engine, int cell) const;
    [[nodiscard]] float lookTop(engine::Engine& engine, int cell) const;
    void lookAgain(engine::Engine& engine, int cell);

    std::vector<Ground> cells_;
    std::vector<float> tops_;  // per cell: the top of what stands there
    float clearance_ = 0;
    int surveyedRows_ = 0;
};

}  // namespace bot

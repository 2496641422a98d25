// A* over eight-connected cells, then the corners a straight drive can skip are dropped.
#include "game/bot/route_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

namespace bot {

namespace {

// Triggers and colliders with a body attached are left out, so things that can move away do not
// close cells for good.
bool isStatic(const engine::Collider* c) { return c && !c->isTrigger() && !c->attachedBody(); }

}  // namespace

// Emptying cells_ is what makes surveySome() start over at the first row; asking for side() rows
// finishes the map in one call.
void RouteGrid::survey(engine::Engine& engine, float clearance) {
    cells_.clear();
    surveySome(engine, clearance, side());
}

// Surveys up to `rows` further rows and returns true once the last is done, so the work can be
// spread over several calls: 100 rows at 8 a call take 13. `clearance` is read only by the call
// that starts a survey.
bool RouteGrid::surveySome(engine::Engine& engine, float clearance, int rows) {
    const int n = side();
    if (cells_.empty()) {
        clearance_ = clearance;
        surveyedRows_ = 0;
        // Rows not yet looked at stay Blocked, so a half-finished map offers no way through them.
        cells_.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), Ground::Blocked);
        tops_.assign(cells_.size(), 0.0f);
    }
    for (int r = 0; r < rows && surveyedRows_ < n; ++r, ++surveyedRows_)
        for (int x = 0; x < n; ++x) lookAgain(engine, surveyedRows_ * n + x);
    return surveyedRows_ >= n;
}

// Only a blocked cell gets a measured top; open water and land count as height 0. Both arrays are
// written together so that they stay in step.
void RouteGrid::lookAgain(engine::Engine& engine, int cell) {
    const auto i = static_cast<std::size_t>(cell);
    cells_[i] = look(engine, cell);
    tops_[i] = cells_[i] == Ground::Blocked ? lookTop(engine, cell) : 0.0f;
}

// Repeats the look for cells whose centre lies within `radius` of `c` over the ground. A wall also
// closes cells up to clearance_ beyond its edge, so the radius has to take those in.
void RouteGrid::resurvey(engine::Engine& engine, engine::Vec3 c, float radius) {
    if (!surveyed()) return;
    const int n = side();
    for (int i = 0; i < n * n; ++i)
        if (engine::distance(centre(i), {c.x, 0, c.z}) <= radius) lookAgain(engine, i);
}

Ground RouteGrid::look(engine::Engine& engine, int cell) const {
    engine::Physics& physics = engine::Physics::of(engine);
    engine::OverlapQuery all;
    all.layerMask = ~0u;
    all.hitTriggers = true;
    engine::OverlapQuery solids;
    solids.layerMask = ~0u;
    solids.hitTriggers = false;
    const engine::Vec3 groundBox{kCell / 2, 0.05f, kCell / 2};
    // Wider than the cell by clearance_ on each side, so a cell right beside a wall is closed as
    // well.
    const engine::Vec3 wallBox{kCell / 2 + clearance_, 1.2f, kCell / 2 + clearance_};
    engine::Vec3 c = centre(cell);
    bool water = false, land = false;
    // Triggers are included here so that water made as a trigger is found. A "waterCollider" solid
    // counts as neither water nor land.
    for (engine::Collider* hit : physics.overlapBox({c.x, -0.45f, c.z}, groundBox, {}, all)) {
        if (hit->gameObject().compareTag("water")) water = true;
        else if (isStatic(hit) && !hit->gameObject().compareTag("waterCollider")) land = true;
    }
    if (!water && !land) return Ground::Blocked;
    for (engine::Collider* hit : physics.overlapBox({c.x, 1.6f, c.z}, wallBox, {}, solids))
        if (isStatic(hit)) return Ground::Blocked;
    // Where a cell touches both, land wins: a shore cell is not open to a water-only route.
    return land ? Ground::Land : Ground::Water;
}

// The highest static solid under the cell's centre, seen from far above.
float RouteGrid::lookTop(engine::Engine& engine, int cell) const {
    engine::Physics& physics = engine::Physics::of(engine);
    engine::Vec3 c = centre(cell);
    engine::RaycastQuery ray;
    ray.origin = {c.x, kSkyHeight, c.z};
    ray.direction = {0, -1, 0};
    ray.maxDistance = kSkyHeight + 1;
    ray.layerMask = ~0u;
    ray.hitTriggers = false;
    // All hits are taken because a moving body may lie above the roof and must be passed over. The
    // first static hit is the highest only if the hits come ordered from the top down.
    for (auto& hit : physics.raycastAll(ray))
        if (isStatic(hit.collider)) return std::max(0.0f, hit.point.y);
    return 0;
}

// The highest top among the point's cell and its eight neighbours, so a roof is already felt one
// cell before its edge. Off the map, or before a survey, the answer is 0.
float RouteGrid::top(engine::Vec3 p) const {
    auto c = cellOf(p);
    if (!c || tops_.empty()) return 0;
    const int n = side(), cx = *c % n, cz = *c / n;
    float highest = 0;
    for (int dz = -1; dz <= 1; ++dz)
        for (int dx = -1; dx <= 1; ++dx) {
            int x = cx + dx, z = cz + dz;
            const int at = z * n + x;
            if (x >= 0 && z >= 0 && x < n && z < n) highest = std::max(highest, tops_[static_cast<std::size_t>(at)]);
        }
    return highest;
}

std::optional<int> RouteGrid::cellOf(engine::Vec3 p) const {
    const int n = side();
    // Rounded down before the cast: a point just off the low edge, at -0.3 cells, gives -1 and is
    // rejected, where a bare cast would give 0 and put it on the map.
    int x = static_cast<int>(std::floor((p.x + kHalfSpan) / kCell));
    int z = static_cast<int>(std::floor((p.z + kHalfSpan) / kCell));
    if (x < 0 || z < 0 || x >= n || z >= n) return std::nullopt;
    return z * n + x;
}

// The reverse of cellOf(), at height 0; distances between centres are therefore distances over the
// ground.
engine::Vec3 RouteGrid::centre(int cell) const {
    const int n = side();
    const int column = cell % n, row = cell / n;
    return {-kHalfSpan + (static_cast<float>(column) + 0.5f) * kCell, 0,
            -kHalfSpan + (static_cast<float>(row) + 0.5f) * kCell};
}

Ground RouteGrid::ground(engine::Vec3 p) const {
    auto c = cellOf(p);
    return c && !cells_.empty() ? cells_[static_cast<std::size_t>(*c)] : Ground::Blocked;
}

// `cell` must be a valid index into a filled map; nothing is checked here. A blocked cell fails
// whatever the rules say.
bool RouteGrid::allowed(int cell, RouteRules rules) const {
    Ground g = cells_[static_cast<std::size_t>(cell)];
    return (g == Ground::Water && rules.water) || (g == Ground::Land && rules.land);
}

// The open cell nearest to `cell`, searched ring by ring: a target standing on a roof or
// beside a wall is reached from the closest open ground.
std::optional<int> RouteGrid::nearestAllowed(int cell, RouteRules rules) const {
    if (allowed(cell, rules)) return cell;
    const int n = side(), cx = cell % n, cz = cell / n;
    // Gives up after 11 rings, so a spot deep inside closed ground yields nothing.
    for (int r = 1; r < 12; ++r) {
        std::optional<int> best;
        float bestD = std::numeric_limits<float>::max();
        for (int dz = -r; dz <= r; ++dz)
            for (int dx = -r; dx <= r; ++dx) {
                // Only the ring's rim; the cells inside it were tried in earlier rounds.
                if (std::max(std::abs(dx), std::abs(dz)) != r) continue;
                int x = cx + dx, z = cz + dz;
                if (x < 0 || z < 0 || x >= n || z >= n || !allowed(z * n + x, rules)) continue;
                // Cells of one ring are not equally far: in ring 2 the offset (2, 0) gives 4 and
                // the corner (2, 2) gives 8, so the straight one wins.
                float d = static_cast<float>(dx * dx + dz * dz);
                if (d < bestD) bestD = d, best = z * n + x;
            }
        if (best) return best;
    }
    return std::nullopt;
}

std::optional<engine::Vec3> RouteGrid::nearestOpen(engine::Vec3 p, RouteRules rules) const {
    auto cell = cellOf(p);
    if (!cell || cells_.empty()) return std::nullopt;
    auto open = nearestAllowed(*cell, rules);
    if (!open) return std::nullopt;
    // A point already on open ground keeps its exact place instead of being shifted to the cell's
    // centre.
    if (*open == *cell) return engine::Vec3{p.x, 0, p.z};
    return centre(*open);
}

// Tries every cell and returns the centre of the nearest allowed one that is at least `distance`
// from each point in `away`. With `away` empty that is simply the nearest allowed centre; with no
// such cell, nothing.
std::optional<engine::Vec3> RouteGrid::nearestClearOf(engine::Vec3 from, const std::vector<engine::Vec3>& away, float distance,
                                                      RouteRules rules) const {
    if (!surveyed()) return std::nullopt;
    const engine::Vec3 flatFrom{from.x, 0, from.z};
    std::optional<engine::Vec3> best;
    float bestD = std::numeric_limits<float>::max();
    const int cells = side() * side();
    for (int c = 0; c < cells; ++c) {
        if (!allowed(c, rules)) continue;
        const engine::Vec3 p = centre(c);
        const float d = engine::distance(p, flatFrom);
        // The cheap test goes first: a cell no nearer than the best so far need not be measured
        // against the whole list.
        if (d >= bestD) continue;
        const bool clear = std::all_of(away.begin(), away.end(),
                                       [&](engine::Vec3 a) { return engine::distance(p, {a.x, 0, a.z}) >= distance; });
        if (clear) bestD = d, best = p;
    }
    return best;
}

bool RouteGrid::clearLine(engine::Vec3 a, engine::Vec3 b, RouteRules rules) const {
    float length = engine::distance({a.x, 0, a.z}, {b.x, 0, b.z});
    // Samples lie a little under half a cell apart on longer lines: 4.2 cells give 10 steps. The
    // starting point itself is not tested, so a line out of a closed spot can still count as
    // clear.
    int steps = std::max(1, static_cast<int>(length / (kCell * 0.4f)));
    for (int i = 1; i <= steps; ++i) {
        auto c = cellOf(engine::lerp(a, b, static_cast<float>(i) / static_cast<float>(steps)));
        if (!c || !allowed(*c, rules)) return false;
    }
    return true;
}

// Returns nothing when the map is not surveyed, an end lies off it, no open cell is near an end,
// or the two are not connected. A returned route has at least one point, which lets callers index
// it directly.
std::optional<std::vector<engine::Vec3>> RouteGrid::route(engine::Vec3 from, engine::Vec3 to, RouteRules rules) const {
    if (!surveyed()) return std::nullopt;
    auto start = cellOf(from), goalCell = cellOf(to);
    if (!start || !goalCell) return std::nullopt;
    auto goal = nearestAllowed(*goalCell, rules);
    // From a spot the map counts as closed (a roof, beside a wall) the way starts at the
    // nearest open cell.
    start = nearestAllowed(*start, rules);
    if (!goal || !start) return std::nullopt;
    const int n = side();
    std::vector<float> cost(cells_.size(), std::numeric_limits<float>::max());
    std::vector<int> cameFrom(cells_.size(), -1);
    using Entry = std::pair<float, int>;
    // std::greater puts the smallest estimate on top.
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    // The straight distance does not overrate the remaining way beyond rounding, so the goal's
    // cost is settled when it first comes off the queue.
    auto h = [&](int c) { return engine::distance(centre(c), centre(*goal)); };
    cost[static_cast<std::size_t>(*start)] = 0;
    open.push({h(*start), *start});
    bool found = false;
    while (!open.empty()) {
        auto [f, c] = open.top();
        open.pop();
        if (c == *goal) {
            found = true;
            break;
        }
        float base = cost[static_cast<std::size_t>(c)];
        // A cell reached more cheaply is pushed again and its old entry stays queued. If it went
        // in at 30 and later at 27, the 30 is skipped here; the small allowance absorbs rounding.
        if (f > base + h(c) + 1e-3f) continue;
        int cx = c % n, cz = c / n;
        for (int dz = -1; dz <= 1; ++dz)
            for (int dx = -1; dx <= 1; ++dx) {
                if (!dx && !dz) continue;
                int x = cx + dx, z = cz + dz;
                if (x < 0 || z < 0 || x >= n || z >= n) continue;
                int next = z * n + x;
                if (!allowed(next, rules)) continue;
                // No corner cutting past a blocked neighbour.
                if (dx && dz && (!allowed(cz * n + x, rules) || !allowed(z * n + cx, rules))) continue;
                float step = (dx && dz) ? 1.4142f : 1.0f;
                float g = base + step * kCell;
                if (g < cost[static_cast<std::size_t>(next)]) {
                    cost[static_cast<std::size_t>(next)] = g;
                    cameFrom[static_cast<std::size_t>(next)] = c;
                    open.push({g + h(next), next});
                }
            }
    }
    if (!found) return std::nullopt;
    std::vector<engine::Vec3> cells;
    // Walks back from the goal to the start, the one cell on the way with no predecessor.
    for (int c = *goal; c != -1; c = cameFrom[static_cast<std::size_t>(c)]) cells.push_back(centre(c));
    std::reverse(cells.begin(), cells.end());
    if (*goal == *goalCell) cells.back() = {to.x, 0, to.z};
    // Keep only the corners: from each kept point, jump to the furthest one in clear sight.
    std::vector<engine::Vec3> corners;
    engine::Vec3 at = cells.front();
    // With a clear line to the first centre, the corners are judged from the real position and
    // that centre is left out, which avoids a detour back to it.
    if (clearLine({from.x, 0, from.z}, at, rules)) at = {from.x, 0, from.z};
    else corners.push_back(at);
    std::size_t i = 0;
    while (i + 1 < cells.size()) {
        // The next cell is the fallback when nothing further is in sight, so each round moves on
        // and the loop ends.
        std::size_t far = i + 1;
        for (std::size_t j = cells.size() - 1; j > i + 1; --j)
            if (clearLine(at, cells[j], rules)) {
                far = j;
                break;
            }
        corners.push_back(cells[far]);
        at = cells[far];
        i = far;
    }
    // With start and goal in one cell the loop adds nothing; this keeps the result from being
    // empty.
    if (corners.empty()) corners.push_back(cells.back());
    return corners;
}

}  // namespace bot

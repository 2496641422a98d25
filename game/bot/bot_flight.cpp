// The built-in player's flying: out along the lanes, over the tower blocks, and down a
// clear run to a roof or to the water.
#include "game/bot/autoplay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/ui/slider.h"
#include "game/bot/bot_geometry.h"
#include "game/player/character.h"

namespace bot {

namespace {
// Above the tallest tower block (19 m).
constexpr float kCruiseAltitude = 25;
constexpr float kCorridorLength = 90;
}  // namespace

// The aircraft climbs out along the map's open lanes, crosses over the tower blocks at
// cruise height, and comes down on the last stretch along a clear corridor towards the
// target: to roof height for a roof, to just above the water for the camp.
void AutoplayBot::flyRoute(engine::Vec3 at, const Target& target) {
    const bool roof = target.position.y > 2;
    // Well inside a roof civilian's reach; over the water low enough to be offered the
    // jet ski, over land low enough to drop as the robot.
    const float arrival = roof ? target.position.y + 3.5f : 4.0f;
    engine::Vec3 goal = target.position;
    if (!roof)
        if (auto open = grid_.nearestOpen(target.position, RouteRules{})) goal = {open->x, 0, open->z};
    if (corridorFor_.get() != target.object.get()) {
        corridorFor_ = target.object;
        corridorOn_ = false;
        stage_ = corridorStage(goal, at, roof);
    }
    if (!corridorOn_ && flat(at, stage_) < 12) corridorOn_ = true;
    if (corridorOn_) {
        float d = flat(at, goal);
        // Level for the last stretch: the aircraft arrives flying flat, so it does not sink
        // onto the roof once the boarding lets it go. Turned away from the goal (it came
        // in wide and loops round) it keeps its height until it faces the goal again.
        float altitude = arrival + engine::clamp01((d - 40) / (kCorridorLength - 40)) * (kCruiseAltitude - arrival);
        float err = std::fabs(headingError(hubForm()->transform.eulerAngles().y, goal - at));
        if (err > 35) altitude = std::max(altitude, std::min(at.y, kCruiseAltitude));
        fly(at, goal, altitude, true);
        return;
    }
    if (at.y > kCruiseAltitude - 5) {
        fly(at, stage_, kCruiseAltitude, false);
        return;
    }
    // Low: keep to the lanes while climbing.
    const double now = engine_.time().time;
    if (route_.empty() || now - planned_ > kReplanSeconds || flat(routeGoal_, stage_) > 2) {
        planned_ = now;
        routeGoal_ = stage_;
        next_ = 0;
        route_ = grid_.route(at, stage_, RouteRules{}).value_or(std::vector<engine::Vec3>{stage_});
    }
    while (next_ + 1 < route_.size() && flat(at, route_[next_]) < 8.0f) ++next_;
    fly(at, route_[next_], kCruiseAltitude, false);
}

// Where the descent towards `goal` starts: the outer end of a clear straight run into it,
// among eight headings, the one nearest the aircraft.
engine::Vec3 AutoplayBot::corridorStage(engine::Vec3 goal, engine::Vec3 from, bool roof) const {
    engine::Vec3 best = goal + engine::Vec3{0, 0, kCorridorLength};
    float bestScore = -1e9f;
    for (int k = 0; k < 8; ++k) {
        float a = static_cast<float>(k) * 45 * engine::kDeg2Rad;
        engine::Vec3 dir{std::sin(a), 0, std::cos(a)};
        // A roof's own building is below the aircraft's path: the corridor starts beside it.
        engine::Vec3 inner = goal + dir * (roof ? 11.0f : 0.0f);
        engine::Vec3 outer = goal + dir * kCorridorLength;
        bool clear = grid_.clearLine(inner, outer, RouteRules{});
        float score = (clear ? 1000.0f : 0.0f) - flat(outer, from);  // the nearest clear run
        if (score > bestScore) bestScore = score, best = outer;
    }
    return best;
}

void AutoplayBot::fly(engine::Vec3 at, engine::Vec3 waypoint, float altitude, bool last) {
    Character* hub = Character::Instance();
    if (!hub || hub->UITypes.size() < 2 || !hub->UITypes[1]) return;
    engine::Transform& t = hub->currentController->transform;
    engine::Vec3 e = t.eulerAngles();
    float err = headingError(e.y, waypoint - at);
    float d = flat(at, waypoint);
    const float dt = static_cast<float>(std::max(engine_.time().frameDelta, 1e-3));
    float speed = engine::distance(flyPrevious_, at) / dt;
    flyPrevious_ = at;
    // How sharply the aircraft turns, as seen: the heading's change under a full steer.
    float turned = std::fabs(engine::deltaAngle(flyYaw_, e.y));
    if (std::fabs(flySteer_) > 0.9f && turned > 0) flyTurnRate_ = turned / dt;
    flyYaw_ = e.y;
    const float radius = flyTurnRate_ > 0 ? speed / (flyTurnRate_ * engine::kDeg2Rad) : 0;
    // A point inside the turning circle is circled for ever: fly straight away from it
    // first, then turn back in from further out.
    if (std::fabs(err) > 45 && d < 1.6f * radius) flyEscape_ = true;
    if (flyEscape_ && (d > 2.4f * radius || std::fabs(err) < 20)) flyEscape_ = false;
    float h = flyEscape_ ? 0 : engine::clampf(err / 5, -1, 1);
    if (std::fabs(h) < 0.05f) {
        // Thrust comes only while steering: tiny steers to both sides keep the heading.
        h = 0.05f * static_cast<float>(flySign_);
        flySign_ = -flySign_;
    }
    if (last && d < 60 && speed > std::max(5.0f, d * 0.45f) && std::fabs(err) < 30) h = 0;  // glide in
    hands_.axis("Horizontal", h);
    flySteer_ = h;
    float pitch = e.x > 180 ? e.x - 360 : e.x;
    float noseUp = -pitch;
    float wantNose = engine::clampf((altitude - at.y) * 2.5f, -25, 25);
    float lever = noseUp < wantNose - 3 ? 2.0f : noseUp > wantNose + 3 ? 0.0f : 1.0f;
    std::string climb = hub->UITypes[1]->path() + "/Climb";
    if (auto* s = engine_.find(climb) ? engine_.find(climb)->getComponent<engine::Slider>() : nullptr; s && s->value() != lever)
        hands_.slider(climb, lever);
}

}  // namespace bot

// The built-in player's flying: out along the lanes, over the tower blocks, and down a
// clear run to a roof or to the water.
#include "game/bot/autoplay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/ui/slider.h"
#include "game/bot/bot_geometry.h"
#include "game/bot/descent.h"
#include "game/player/character.h"

namespace bot {

namespace {
// Above the tallest tower block (19 m).
constexpr float kCruiseAltitude = 25;
constexpr float kCorridorLead = 18;      // how far ahead on the corridor's line the aircraft steers
constexpr float kCorridorHalfWidth = 5;  // off the line by more, it keeps its height
constexpr double kSpeedWindow = 0.25;
}  // namespace

// The aircraft climbs out along the map's open lanes, crosses over the tower blocks at
// cruise height, and comes down on the last stretch along a clear run towards the
// target: to roof height for a roof, to just above the water for the camp.
void AutoplayBot::flyRoute(engine::Vec3 at, const Target& target) {
    const bool roof = target.position.y > 2;
    DescentProfile profile;
    profile.cruise = kCruiseAltitude;
    // Well inside a roof civilian's reach; over the water low enough to be offered the
    // jet ski, over land low enough to drop as the robot.
    profile.arrival = roof ? target.position.y + 3.5f : 4.0f;
    engine::Vec3 goal = target.position;
    if (!roof)
        if (auto open = grid_.nearestOpen(target.position, RouteRules{})) goal = {open->x, 0, open->z};
    goal.y = 0;
    if (corridorFor_.get() != target.object.get()) {
        corridorFor_ = target.object;
        corridorOn_ = false;
        DescentRun run = chooseDescent(grid_, goal, at, profile);
        stage_ = run.stage;
        if (!run.clear(profile))
            engine_.log().print("bot: no clear way down to {}; the best keeps {:.1f} m over the roofs", target.label, run.clearance);
    }
    // Along the run's middle line: the aircraft steers for a point on the line a little
    // ahead of it, so a wide turn at the outer end brings it back onto the clear run
    // instead of cutting across the blocks beside it.
    engine::Vec3 dir = stage_ - goal;
    dir.y = 0;
    dir = dir.normalized();
    engine::Vec3 off = at - goal;
    off.y = 0;
    const float along = engine::dot(off, dir);
    const float across = (off - dir * along).length();
    engine::Vec3 aim = along > kCorridorLead ? goal + dir * (along - kCorridorLead) : goal;
    const float aimErr = std::fabs(headingError(hubForm()->transform.eulerAngles().y, aim - at));
    // On at the outer end, or joining the run from its side with room left to come down.
    if (!corridorOn_ && (flat(at, stage_) < 12 || (along > profile.level + 10 && along < profile.length + 15 &&
                                                   across < 12 && aimErr < 60 && at.y > kCruiseAltitude - 5)))
        corridorOn_ = true;
    if (corridorOn_) {
        // Level for the last stretch: the aircraft arrives flying flat, so it does not sink
        // onto the roof once the boarding lets it go. Off the line or turned away from the
        // goal (it came in wide and loops round) it keeps its height until it is back.
        float altitude = profile.altitude(std::max(along, 0.0f));
        if (aimErr > 35 || across > kCorridorHalfWidth) altitude = std::max(altitude, std::min(at.y, kCruiseAltitude));
        fly(at, aim, altitude, flat(aim, goal) < 1);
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

void AutoplayBot::fly(engine::Vec3 at, engine::Vec3 waypoint, float altitude, bool last) {
    Character* hub = Character::Instance();
    if (!hub || hub->UITypes.size() < 2 || !hub->UITypes[1]) return;
    engine::Transform& t = hub->currentController->transform;
    engine::Vec3 e = t.eulerAngles();
    float err = headingError(e.y, waypoint - at);
    float d = flat(at, waypoint);
    const float dt = static_cast<float>(std::max(engine_.time().frameDelta, 1e-3));
    // The speed as seen over a quarter of a second: the aircraft moves at the physics
    // steps, which do not come once every frame. A long gap or a jump (a cut-scene put the
    // aircraft somewhere) tells nothing.
    const double now = engine_.time().time;
    if (now - flySampleTime_ >= kSpeedWindow || now < flySampleTime_) {
        const double gap = now - flySampleTime_;
        const float seen = engine::distance(flySampleAt_, at) / static_cast<float>(std::max(gap, 1e-3));
        if (gap > 0 && gap < 1 && seen < 80) flySpeed_ = seen;
        flySampleAt_ = at;
        flySampleTime_ = now;
    }
    const float speed = flySpeed_;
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
    if (std::fabs(h) < 0.05f) h = 0;
    // Steering pushes the aircraft along as well; "Forward" thrusts it on straight.
    bool thrust = true;
    if (last && d < 60 && speed > std::max(5.0f, d * 0.45f) && std::fabs(err) < 30) h = 0, thrust = false;  // glide in
    float pitch = e.x > 180 ? e.x - 360 : e.x;
    float noseUp = -pitch;
    // Nose down just over a roof (the lever was left at dive): neither thrust nor steer,
    // which would push it into the roof, until the lever has the nose up again.
    if (noseUp < -8 && at.y - grid_.top(at) < 6) h = 0, thrust = false;
    hands_.axis("Horizontal", h);
    if (thrust) hands_.axis("Forward", 1);
    flySteer_ = h;
    float wantNose = engine::clampf((altitude - at.y) * 2.5f, -25, 25);
    float lever = noseUp < wantNose - 3 ? 2.0f : noseUp > wantNose + 3 ? 0.0f : 1.0f;
    std::string climb = hub->UITypes[1]->path() + "/Climb";
    if (auto* s = engine_.find(climb) ? engine_.find(climb)->getComponent<engine::Slider>() : nullptr; s && s->value() != lever)
        hands_.slider(climb, lever);
}

}  // namespace bot

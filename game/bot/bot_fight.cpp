// The built-in player's fighting as the robot. The gun fires at the robot the aim holds,
// and the aim takes the nearest robot in view: so the bot turns to the nearest one and
// fires while the line to it is clear, stops to shoot from as far as the aim reaches
// (one robot woken at a time), keeps away from a brawler, steps sideways in a gunner's
// reach, and, hurt with more than one robot on it, goes back into the water and waits
// off the shore until they give up the chase.
#include "game/bot/autoplay.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "game/bot/bot_geometry.h"
#include "game/player/ai_robot_character.h"
#include "game/player/character.h"
#include "game/player/health.h"
#include "game/player/patrol.h"

namespace bot {

namespace {
constexpr float kAimReach = 55;     // the aim holds a robot in view up to 60 m away
constexpr float kBrawlerGap = 10;   // a brawler nearer than this is backed away from
constexpr float kLowHealth = 45;    // below this, two robots at once are too many
constexpr float kHavenDistance = 45;  // off the shore, beyond every robot's reach and chase
constexpr float kCalmDistance = 40;   // the robots have gone back when none is nearer
constexpr double kCalmSeconds = 8;    // ... and no shot has landed for this long
constexpr double kStrafeSeconds = 1.2;

bool partOf(const engine::GameObject* o, const engine::GameObject* whole) {
    for (; o; o = o->parent())
        if (o == whole) return true;
    return false;
}
}  // namespace

std::vector<AutoplayBot::Foe> AutoplayBot::foes(engine::Vec3 at) const {
    std::vector<Foe> seen;
    robots_.forEachActive([&](AIRobotCharacter* enemy) {
        auto* health = enemy->getComponent<Health>();
        if (health && health->isDead) return;
        Foe f;
        f.object = &enemy->gameObject();
        f.position = enemy->transform().position();
        f.distance = engine::distance(at, f.position);
        if (auto* patrol = enemy->getComponent<Patrol>()) {
            f.reach = patrol->AttackRange;
            f.melee = patrol->enemytype == Patrol::EnemyType::Melee;
        }
        seen.push_back(f);
    });
    return seen;
}

// Whether a shot from the robot's gun, along the aim, meets the robot aimed at first.
bool AutoplayBot::lineOfFire(const Character& hub, engine::Vec3 at, const Foe& foe) const {
    engine::Physics& physics = engine::Physics::of(engine_);
    engine::RaycastQuery ray;
    ray.origin = at + engine::Vec3{0, 1.2f, 0};
    engine::Vec3 to = foe.position - at;
    ray.maxDistance = to.length() + 1;
    ray.direction = to.normalized();
    for (auto& hit : physics.raycastAll(ray)) {
        if (partOf(hit.object, hub.currentController.get())) continue;
        return partOf(hit.object, foe.object);
    }
    return false;
}

// Along the land towards `goal`, round the buildings.
void AutoplayBot::walkTowards(engine::Vec3 at, engine::Vec3 goal) {
    RouteRules land;
    land.water = false;
    const double now = engine_.time().time;
    if (route_.empty() || now - planned_ > kReplanSeconds || flat(routeGoal_, goal) > 4) {
        planned_ = now;
        routeGoal_ = goal;
        next_ = 0;
        route_ = grid_.route(at, goal, land).value_or(std::vector<engine::Vec3>{goal});
    }
    while (next_ + 1 < route_.size() && flat(at, route_[next_]) < 2.5f) ++next_;
    walkRobot(at, route_[next_], true);
}

// Away from `from` over open land: straight back, or slanting off when a wall or the
// water is behind.
void AutoplayBot::keepAway(engine::Vec3 at, engine::Vec3 from) {
    engine::Vec3 back = at - from;
    back.y = 0;
    if (back.length() < 1e-3f) back = {0, 0, 1};
    back = back.normalized();
    for (float turn : {0.0f, 40.0f, -40.0f, 80.0f, -80.0f}) {
        float a = turn * engine::kDeg2Rad;
        engine::Vec3 d{back.x * std::cos(a) + back.z * std::sin(a), 0, -back.x * std::sin(a) + back.z * std::cos(a)};
        if (grid_.ground(at + d * 3.0f) == Ground::Land) {
            walkRobot(at, at + d * 3.0f, true);
            return;
        }
    }
}

// Sideways to the robot aimed at, turning back at a wall or the water's edge.
void AutoplayBot::strafe(engine::Vec3 at, engine::Vec3 foe) {
    const double now = engine_.time().time;
    if (now - strafeSince_ > kStrafeSeconds) strafeSign_ = -strafeSign_, strafeSince_ = now;
    engine::Vec3 to = foe - at;
    to.y = 0;
    if (to.length() < 1e-3f) return;
    to = to.normalized();
    for (int tries = 0; tries < 2; ++tries) {
        engine::Vec3 side = engine::Vec3{to.z, 0, -to.x} * static_cast<float>(strafeSign_);
        if (grid_.ground(at + side * 3.0f) == Ground::Land) {
            walkRobot(at, at + side * 3.0f, true);
            return;
        }
        strafeSign_ = -strafeSign_;
        strafeSince_ = now;
    }
}

void AutoplayBot::fight(const Character& hub, const Target& target, engine::Vec3 at) {
    const std::vector<Foe> seen = foes(at);
    const Foe* nearest = nullptr;
    const Foe* held = nullptr;
    for (const Foe& f : seen) {
        if (!nearest || f.distance < nearest->distance) nearest = &f;
        if (hub.lockedTarget() && f.object == &hub.lockedTarget()->gameObject()) held = &f;
    }
    const bool clear = held && lineOfFire(hub, at, *held);
    if (clear) hands_.button("Jump", true);
    // Hurt, with more than one robot close enough to strike: back to the water.
    const float health = hub.myHealth ? hub.myHealth->CurrentHealth() : 0;
    const auto striking = std::count_if(seen.begin(), seen.end(), [](const Foe& f) {
        return f.distance < (f.melee ? 15.0f : f.reach + 3.0f);
    });
    if (health < kLowHealth && striking >= 2) {
        engine_.log().print("bot: hurt ({:.0f}) with {} robots on it: back to the water", health, striking);
        retreating_ = true;
        haven_.reset();
        return;
    }
    if (!held) {
        // Turn to the nearest robot, so that the aim takes it; far off, go after the target.
        if (nearest && nearest->distance < kAimReach) walkRobot(at, nearest->position, true);
        else walkTowards(at, target.position);
        return;
    }
    if (!clear) {
        walkTowards(at, held->position);  // round the corner that stands in the way
        return;
    }
    watchSince_ = engine_.time().time;  // standing to shoot, on purpose
    if (held->melee && held->distance < kBrawlerGap) keepAway(at, held->position);
    else if (!held->melee && held->distance < held->reach + 2) strafe(at, held->position);
}

// Back into the water (the robot walking into the bay becomes the jet ski), out to a spot
// beyond every robot's reach, and there until the robots have gone back and no shot has
// landed for a while.
void AutoplayBot::retreat(const Character& hub, Form f, engine::Vec3 at) {
    const std::vector<Foe> seen = foes(at);
    const double now = engine_.time().time;
    const bool calm = std::all_of(seen.begin(), seen.end(), [](const Foe& x) { return x.distance > kCalmDistance; });
    if (f != Form::Robot && calm && now - lastHurt_ > kCalmSeconds) {
        engine_.log().print("bot: the robots have gone back; in again");
        retreating_ = false;
        return;
    }
    if (f == Form::Aircraft) return;
    say("retreating to the water");
    if (!haven_ || now - havenPlanned_ > 3) {
        std::vector<engine::Vec3> away;
        away.reserve(seen.size());
        for (const Foe& x : seen) away.push_back(x.position);
        RouteRules water;
        water.land = false;
        haven_ = grid_.nearestClearOf(at, away, kHavenDistance, water);
        if (!haven_) haven_ = grid_.nearestOpen(at, water);
        havenPlanned_ = now;
    }
    if (!haven_) return;
    Target spot{Target::Kind::Camp, {}, *haven_, "the water"};
    RouteRules rules;
    if (f == Form::Robot) {
        // Still firing on the way while the aim holds a robot in clear sight.
        for (const Foe& x : seen)
            if (hub.lockedTarget() && x.object == &hub.lockedTarget()->gameObject() && lineOfFire(hub, at, x))
                hands_.button("Jump", true);
        if (inWater(at)) {
            clickFormButton(hub, f, "JetSki");
            return;
        }
        followRoute(f, at, spot, rules);
        return;
    }
    if (f == Form::JetSki) {
        rules.land = false;
        followRoute(f, at, spot, rules);
    }
}

}  // namespace bot

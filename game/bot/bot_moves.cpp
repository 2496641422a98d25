// The built-in player's moves on the water and on land: form changes at the shore, the
// jet ski's run-in to a civilian, routes, the robot's walk and fight, backing off.
#include "game/bot/autoplay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/ui/slider.h"
#include "game/bot/bot_geometry.h"
#include "game/player/character.h"
#include "game/rescue/victim_triggers.h"
#include "game/vehicles/ship_controller.h"

namespace bot {

namespace {
constexpr double kStuckSeconds = 3.5;
constexpr double kBackOffSeconds = 1.6;
}  // namespace

// True while the live form should go on moving towards the target.
bool AutoplayBot::switchForm(const Character& hub, Form f, Form wanted) {
    if (f == wanted) return true;
    engine::Vec3 at = hub.currentController->transform.position();
    Ground under = grid_.ground(at);
    if (wanted == Form::Aircraft) {
        sayStep("taking off");
        clickFormButton(hub, f, "Fly");
        return false;
    }
    if (f == Form::Aircraft) {
        // The jet ski is offered low over the water; the robot drops from a low flight
        // over land. Until then the aircraft flies on towards the target.
        // Only over open water: the button also shows over a roof standing in the bay,
        // and the jet ski would be put down inside the building.
        if (wanted == Form::JetSki && under == Ground::Water && engine_.find(hub.UITypes[1]->path() + "/ChangeToJetski")) {
            sayStep("coming down on the water");
            clickFormButton(hub, f, "ChangeToJetski");
            return false;
        }
        if (wanted == Form::Robot && !inWater(at) && at.y < 6) {
            sayStep("landing as the robot");
            clickFormButton(hub, f, "Robot");
            return false;
        }
        return true;
    }
    // Between the jet ski and the robot the shore does the change; the buttons serve
    // when the change was refused (the switch was cooling down).
    const bool wet = inWater(at);
    if (f == Form::JetSki && wanted == Form::Robot && !wet) {
        sayStep("ashore: changing to the robot");
        clickFormButton(hub, f, "Robot");
        return false;
    }
    if (f == Form::Robot && wanted == Form::JetSki && wet) {
        sayStep("in the water: changing to the jet ski");
        clickFormButton(hub, f, "JetSki");
        return false;
    }
    return true;
}

void AutoplayBot::pursue(const Character& hub, Form f, const Target& target) {
    engine::Vec3 at = hub.currentController->transform.position();
    Form wanted = wantedForm(target);
    const char* verb = target.kind == Target::Kind::Enemy ? "fighting " : "heading for ";
    if (retreating_ && target.kind == Target::Kind::Enemy) {
        retreat(hub, f, at);
        if (retreating_) return;
    }
    say(verb + target.label);
    if (!switchForm(hub, f, wanted)) return;
    if (unstick(f, at)) return;
    if (f == Form::Aircraft) {
        flyRoute(at, target);
        return;
    }
    if (target.kind == Target::Kind::Enemy && f == Form::Robot) {
        fight(hub, target, at);
        return;
    }
    RouteRules rules;
    rules.water = f == Form::JetSki || wanted == Form::JetSki;
    rules.land = f == Form::Robot || wanted == Form::Robot;
    if (f == Form::JetSki && target.kind == Target::Kind::Civilian) {
        approachCivilian(at, target, rules);
        return;
    }
    followRoute(f, at, target, rules);
}

// The jet ski stops short of anything in front of its bow, the civilian's walking figure
// too, so it comes in along the civilian's long side, one step clear of the figure.
void AutoplayBot::approachCivilian(engine::Vec3 at, const Target& target, RouteRules rules) {
    engine::Vec3 civ = target.position;
    float side = 1.6f;
    if (auto* v = target.object ? target.object->getComponent<VictimTriggerBehavior>() : nullptr; v && v->walker)
        side = v->walker->transform.position().x > civ.x ? -1.6f : 1.6f;
    engine::Vec3 stand{civ.x + side, 0, civ.z};
    float lane = std::fabs(at.x - stand.x), along = at.z - stand.z;
    Target stage = target;
    stage.position = {stand.x, 0, stand.z + (along >= 0 ? 9.0f : -9.0f)};
    if (grid_.ground(stage.position) == Ground::Blocked) stage.position.z = stand.z - (along >= 0 ? 9.0f : -9.0f);
    // Once in the lane (or at its start) the run-in holds until it ends or goes wide.
    if (finalApproach_.get() != target.object.get() || flat(at, stand) > 16) finalApproach_ = nullptr;
    if ((lane < 2.0f && std::fabs(along) < 11) || flat(at, stage.position) < 4) finalApproach_ = target.object;
    if (finalApproach_) {
        driveJetSki(at, stand, true, 1.0f);
        return;
    }
    followRoute(Form::JetSki, at, stage, rules, false);
}

void AutoplayBot::followRoute(Form f, engine::Vec3 at, const Target& target, RouteRules rules, bool stopThere) {
    const double now = engine_.time().time;
    if (route_.empty() || now - planned_ > kReplanSeconds || flat(routeGoal_, target.position) > 2) {
        planned_ = now;
        routeGoal_ = target.position;
        route_.clear();
        next_ = 0;
        if (auto r = grid_.route(at, target.position, rules)) route_ = *r;
        else route_ = {target.position};
    }
    while (next_ + 1 < route_.size() && flat(at, route_[next_]) < 3.0f) ++next_;
    const bool last = next_ + 1 >= route_.size();
    engine::Vec3 waypoint = route_[next_];
    if (f == Form::JetSki) driveJetSki(at, waypoint, last && stopThere && target.kind != Target::Kind::Enemy, 1.5f);
    else walkRobot(at, waypoint, false);
}

void AutoplayBot::driveJetSki(engine::Vec3 at, engine::Vec3 waypoint, bool last, float stopWithin) {
    Character* hub = Character::Instance();
    auto* ship = hub && hub->currentController ? hub->currentController->getComponent<ShipController>() : nullptr;
    if (!ship) return;
    if (ship->gear && ship->gear->value() != 1) hands_.slider(ship->gear->gameObject().path(), 1);
    engine::Transform& t = hub->currentController->transform;
    float d = flat(at, waypoint);
    float err = headingError(t.eulerAngles().y, waypoint - at);
    float speed = ship->speed();
    // Let go of the throttle where the glide that follows ends on the spot: the speed
    // fades over about 0.7 s times the top speed.
    float glide = 0.7f * speed * ship->maxMovementSpeed;
    bool gliding = last && d < stopWithin + glide;
    if (last && d < stopWithin) watchSince_ = engine_.time().time;  // standing still on purpose
    if (!(last && d < stopWithin)) {
        if (err > 6) hands_.axis("Right", 1);
        else if (err < -6) hands_.axis("Left", 1);
    }
    if (gliding) return;
    float wanted = std::fabs(err) > 70 ? 0.25f : std::fabs(err) > 35 ? 0.55f : 1.0f;
    if (speed < wanted) hands_.axis("Forward", 1);
}

void AutoplayBot::walkRobot(engine::Vec3 at, engine::Vec3 waypoint, bool fighting) {
    engine::Camera* camera = engine::Camera::main(engine_);
    engine::Vec3 d = waypoint - at;
    d.y = 0;
    if (d.length() < (fighting ? 0.5f : 1.0f) || !camera) return;
    d = d.normalized();
    engine::Transform& ct = camera->transform();
    engine::Vec3 r = ct.right(), u = ct.up();
    // Without a lock the robot reads a held stick against the camera as it stood when the
    // stick was pushed (the camera swings round behind the robot as it turns); with a
    // lock, against the camera of the moment.
    Character* hub = Character::Instance();
    const bool aiming = hub && hub->aiming;
    if (aiming || !stickWasHeld_) stickRight_ = r, stickUp_ = u;
    if (!aiming) r = stickRight_, u = stickUp_;
    stickHeld_ = !aiming;
    // The robot walks along right * horizontal + (the camera's up, flattened) * vertical.
    float det = r.x * u.z - r.z * u.x;
    float h = 0, v = 0;
    if (std::fabs(det) > 1e-3f) {
        h = (d.x * u.z - d.z * u.x) / det;
        v = (r.x * d.z - r.z * d.x) / det;
    } else {
        h = d.x * r.x + d.z * r.z;
    }
    float m = std::max(std::fabs(h), std::fabs(v));
    if (m > 1e-4f) h /= m, v /= m;
    hands_.axis("Horizontal", h);
    hands_.axis("Vertical", v);
}

// When the live form has made no headway for a while although the bot drove it, back
// off for a moment (the jet ski in reverse gear, the robot walking back) and plan anew.
bool AutoplayBot::unstick(Form f, engine::Vec3 at) {
    const double now = engine_.time().time;
    Character* hub = Character::Instance();
    auto* ship = hub && f == Form::JetSki ? hub->currentController->getComponent<ShipController>() : nullptr;
    if (now < backingUntil_) {
        if (f == Form::JetSki && ship) {
            if (ship->gear) hands_.slider(ship->gear->gameObject().path(), 0);
            hands_.axis("Forward", 1);
        } else if (f == Form::Robot) {
            walkRobot(at, at - (route_.empty() ? at : route_[next_] - at), false);
        }
        return true;
    }
    if (flat(at, watchAt_) > 1.5f || f == Form::Aircraft) {
        watchAt_ = at;
        watchSince_ = now;
        return false;
    }
    if (now - watchSince_ > kStuckSeconds) {
        engine_.log().print("bot: no headway at ({:.0f}, {:.0f}); backing off", at.x, at.z);
        backingUntil_ = now + kBackOffSeconds;
        watchSince_ = now + kBackOffSeconds;
        route_.clear();
        return true;
    }
    return false;
}

}  // namespace bot

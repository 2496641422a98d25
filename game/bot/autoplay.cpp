// The built-in player's senses and decisions, once per frame after the game's late
// updates; its inputs take effect at the start of the next frame, as a person's would.
#include "game/bot/autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/level/level_manager.h"
#include "game/player/ai_robot_character.h"
#include "game/player/character.h"
#include "game/player/health.h"
#include "game/rescue/victim_triggers.h"
#include "game/vehicles/ship_controller.h"

namespace bot {

namespace {

constexpr double kReplanSeconds = 1.5;
constexpr double kStuckSeconds = 3.5;
constexpr double kBackOffSeconds = 1.6;
// Above the tallest tower block (19 m).
constexpr float kCruiseAltitude = 25;
constexpr float kCorridorLength = 90;
constexpr float kFightRange = 16;
constexpr double kDemoOutcomeSeconds = 4;
constexpr double kDemoSeconds = 90;
constexpr float kClearance = 3.0f;

float flat(engine::Vec3 a, engine::Vec3 b) { return engine::distance({a.x, 0, a.z}, {b.x, 0, b.z}); }

// Degrees from heading `yaw` to the direction `d` (positive: turn right).
float headingError(float yaw, engine::Vec3 d) {
    float want = std::atan2(d.x, d.z) * engine::kRad2Deg;
    return engine::deltaAngle(yaw, want);
}

bool visible(const engine::GameObject* o) { return o && o->activeInHierarchy() && engine::groupState(*o).alpha > 0.01f; }

// Buttons that close a message and let play go on.
bool closesMessage(std::string_view name) {
    return name == "Close" || name == "OK" || name == "Ok" || name == "Continue" || name == "Skip" || name == "Resume";
}

bool underOutcomeOrControls(const engine::GameObject& o) {
    for (const engine::GameObject* p = &o; p; p = p->parent()) {
        const std::string& n = p->name;
        if (n == "LevelComplete" || n == "FinalComplete" || n == "LevelFailed" || n == "Controls" || n == "Pause") return true;
    }
    return false;
}

}  // namespace

AutoplayBot::AutoplayBot(engine::Engine& engine) : engine_(engine), hands_(engine) {
    // Touches and taps of the player reach the UI through the input's pointer handler;
    // the bot only ever clicks, so a touch or a tap is the player's.
    if (auto* input = engine_.system<engine::Input>()) {
        auto ui = input->pointerHandler;
        input->pointerHandler = [this, ui](const engine::InputEvent& e) {
            if (e.kind == engine::InputEvent::Kind::Touch || e.kind == engine::InputEvent::Kind::Tap) notePlayerInput();
            if (ui) ui(e);
        };
    }
}

AutoplayBot* AutoplayBot::of(const engine::Engine& engine) { return engine.system<AutoplayBot>(); }

void AutoplayBot::setPlaying(bool on) {
    if (playing_ == on) return;
    playing_ = on;
    if (!on) {
        hands_.releaseAll();
        hands_.send();
    }
}

void AutoplayBot::startDemo() {
    demo_ = true;
    playerTouched_ = false;
    setPlaying(true);
}

void AutoplayBot::endDemo() {
    demo_ = false;
    setPlaying(false);
    engine_.setTimeScale(1);
    if (auto* scenes = engine::SceneManager::of(engine_)) scenes->load("MainMenu");
}

void AutoplayBot::sceneLoaded(engine::Scene&) {
    hands_.forget();
    grid_ = RouteGrid{};
    route_.clear();
    levelScene_ = engine_.findObjectOfType<LevelManager>() != nullptr;
    levelStart_ = -1;
    lastPosition_.reset();
    travelled_ = 0;
    outcomeSince_ = -1;
    intention_.clear();
    if (playing_ && levelScene_) engine_.log().print("bot: playing{}", demo_ ? " the demo" : "");
    if (demo_ && levelScene_) showDemoLabel();
}

void AutoplayBot::showDemoLabel() {
    // The label waits switched off in the level scene.
    if (engine::GameObject* label = engine_.scene() ? engine_.scene()->find("/Canvas/Demo") : nullptr) label->setActive(true);
}

// Any key, touch or stick movement of the player; the bot's own events are axes,
// buttons, clicks and slider drags, never these.
void AutoplayBot::watchPlayer() {
    auto* input = engine_.system<engine::Input>();
    if (!input) return;
    bool any = std::fabs(input->axisRaw("Horizontal")) > 0.2f || std::fabs(input->axisRaw("Vertical")) > 0.2f;
    for (int k = 0; k < static_cast<int>(engine::Key::Count) && !any; ++k) any = input->keyDown(static_cast<engine::Key>(k));
    if (any) notePlayerInput();
}

void AutoplayBot::notePlayerInput() {
    lastPlayerInput_ = engine_.time().unscaledTime;
    playerTouched_ = true;
}

void AutoplayBot::frameBegin() {
    watchPlayer();
    if (demo_ && playerTouched_ && levelScene_) {
        engine_.log().print("bot: the player took over; back to the menu");
        endDemo();
    }
    playerTouched_ = false;
}

// A demo shows the game, it does not play it for the player: it stops before the last
// task is done (so it never pays the level's reward), or after a minute and a half.
bool AutoplayBot::demoHasShownEnough() const {
    if (levelStart_ >= 0 && engine_.time().time - levelStart_ > kDemoSeconds) return true;
    auto* done = engine_.find("/Canvas/HUD/Counter/Done");
    auto* total = engine_.find("/Canvas/HUD/Counter/Total");
    auto* doneText = done ? done->getComponent<engine::Text>() : nullptr;
    auto* totalText = total ? total->getComponent<engine::Text>() : nullptr;
    if (!doneText || !totalText) return false;
    int d = std::atoi(doneText->text.c_str()), t = std::atoi(totalText->text.c_str());
    return t > 0 && d >= t - 1;
}

// What the run measured: game time from the closed instruction panel to the outcome
// panel, the hit points left and the distance the live form covered.
void AutoplayBot::reportFigures() {
    Character* hub = Character::Instance();
    float health = hub && hub->myHealth ? hub->myHealth->CurrentHealth() : 0;
    double played = levelStart_ >= 0 ? engine_.time().time - levelStart_ : 0;
    engine_.log().print("bot: figures: {:.1f} s played, health {:.0f}, travelled {:.0f} m", played, health, travelled_);
}

void AutoplayBot::say(const std::string& intention) {
    if (intention == intention_) return;
    intention_ = intention;
    step_.clear();
    engine_.log().print("bot: {}", intention);
}

// A step on the way to the intention (a form switch, a landing), said once per intention.
void AutoplayBot::sayStep(const std::string& step) {
    if (step == step_) return;
    step_ = step;
    engine_.log().print("bot: {}", step);
}

void AutoplayBot::lateUpdate() {
    if (!playing_ || !levelScene_ || !engine_.scene()) return;
    if (demo_ && demoHasShownEnough()) {
        engine_.log().print("bot: the demo is over; back to the menu");
        endDemo();
        return;
    }
    play();
    hands_.send();
}

AutoplayBot::Form AutoplayBot::form(const Character& hub) const {
    engine::GameObject* live = hub.currentController.get();
    if (!live || !live->activeInHierarchy()) return Form::Changing;
    for (std::size_t i = 0; i < hub.controllers.size() && i < 3; ++i)
        if (hub.controllers[i].get() == live) return i == 0 ? Form::JetSki : i == 1 ? Form::Aircraft : Form::Robot;
    return Form::Changing;
}

bool AutoplayBot::closePanels() {
    for (const char* outcome : {"/Canvas/LevelComplete", "/Canvas/FinalComplete", "/Canvas/LevelFailed"}) {
        if (!engine_.find(outcome)) continue;
        say(std::string(outcome) == "/Canvas/LevelFailed" ? "the level is lost" : "the level is won");
        if (outcomeSince_ < 0) {
            outcomeSince_ = engine_.time().unscaledTime;
            reportFigures();
        }
        if (demo_ && engine_.time().unscaledTime - outcomeSince_ > kDemoOutcomeSeconds) endDemo();
        return true;
    }
    if (engine::GameObject* resume = engine_.find("/Canvas/Pause/Resume")) {
        say("resuming the paused game");
        hands_.click(resume->path());
        return true;
    }
    for (engine::Button* b : engine_.findObjectsOfType<engine::Button>()) {
        engine::GameObject& o = b->gameObject();
        if (!closesMessage(o.name) && !(o.name == "Start" && o.parent() && o.parent()->name == "Instruction")) continue;
        if (underOutcomeOrControls(o) || !visible(&o) || !engine::UiSystem::interactable(*b)) continue;
        say("closing " + (o.parent() ? o.parent()->name : o.name));
        hands_.click(o.path());
        return true;
    }
    return false;
}

bool AutoplayBot::controlsShown() const {
    Character* hub = Character::Instance();
    if (!hub) return false;
    for (auto& panel : hub->UITypes) {
        engine::GameObject* p = panel.get();
        if (p && p->activeInHierarchy()) {
            engine::GroupState g = engine::groupState(*p);
            return g.interactable && g.alpha > 0.01f;
        }
    }
    return false;
}

// The form a target asks for: the aircraft for a roof, the robot for an enemy or for
// dry land, the jet ski on the water (the aircraft comes down near the camp and the jet
// ski takes the civilian in: the camp lies too close to a tower block to fly in low).
AutoplayBot::Form AutoplayBot::wantedForm(const Target& target) const {
    if (target.kind == Target::Kind::Enemy) return Form::Robot;
    if (target.position.y > 2.0f) return Form::Aircraft;
    return grid_.ground(target.position) == Ground::Land ? Form::Robot : Form::JetSki;
}

// The carried civilian goes to the camp first; then the civilians, then the enemies. Among
// them the nearest counts, a change of form costing some distance; a civilian once chosen
// is kept until reached, so the bot does not dither between two.
std::optional<AutoplayBot::Target> AutoplayBot::chooseTarget(engine::Vec3 from, Form f) {
    const bool settled = levelStart_ >= 0 && engine_.time().time - levelStart_ > 1.5;
    if (auto* camp = engine_.findObjectOfType<VictimSaved>(); camp && settled)
        return Target{Target::Kind::Camp, engine::Ref<engine::GameObject>(&camp->gameObject()), camp->transform().position(), "the rescue camp"};
    std::vector<Target> options;
    for (auto* civ : engine_.findObjectsOfType<VictimTriggerBehavior>()) {
        engine::GameObject& o = civ->gameObject();
        if (!o.child(0) || !o.child(0)->activeSelf()) continue;  // already reached: its raft is gone
        options.push_back({Target::Kind::Civilian, engine::Ref<engine::GameObject>(&o), o.transform.position(),
                           "civilian " + std::to_string(civ->selfId)});
    }
    if (options.empty())
        for (auto* enemy : engine_.findObjectsOfType<AIRobotCharacter>()) {
            auto* health = enemy->getComponent<Health>();
            if (health && health->isDead) continue;
            options.push_back({Target::Kind::Enemy, engine::Ref<engine::GameObject>(&enemy->gameObject()),
                               enemy->transform().position(), "enemy " + enemy->gameObject().name});
        }
    const Target* best = nullptr;
    const Target* kept = nullptr;
    float bestCost = std::numeric_limits<float>::max(), keptCost = 0;
    for (const Target& t : options) {
        float cost = flat(from, t.position) + (wantedForm(t) == f ? 0.0f : 80.0f);
        if (cost < bestCost) bestCost = cost, best = &t;
        if (t.object.get() == committed_.get()) kept = &t, keptCost = cost;
    }
    // A civilian is kept until reached; an enemy only while no other is much nearer.
    if (kept && (kept->kind == Target::Kind::Civilian || bestCost > 0.6f * keptCost)) best = kept;
    if (!best) return std::nullopt;
    committed_ = best->object;
    return *best;
}

void AutoplayBot::play() {
    hands_.releaseAll();
    if (closePanels()) return;
    Character* hub = Character::Instance();
    if (!hub || engine_.timeScale() == 0) return;
    if (levelStart_ < 0) levelStart_ = engine_.time().time;
    if (!grid_.surveyed()) grid_.survey(engine_, kClearance);
    if (hub->myHealth && hub->myHealth->isDead) {
        say("down");
        return;
    }
    Form f = form(*hub);
    if (f == Form::Changing) {
        sayStep("changing form");
        changed_ = true;
        return;
    }
    engine::Vec3 at = hub->currentController->transform.position();
    if (changed_) {
        // A crash into a tower block takes the block away: look at the ground again.
        changed_ = false;
        grid_.resurvey(engine_, at, 25);
        route_.clear();
    }
    if (lastPosition_) travelled_ += engine::distance(*lastPosition_, at);
    lastPosition_ = at;
    if (!controlsShown()) {
        say("watching the cut-scene");
        return;
    }
    auto target = chooseTarget(at, f);
    if (!target) {
        say("nothing left to do");
        return;
    }
    pursue(*hub, f, *target);
}

// Whether open water lies under `at`, as a player sees the water around the form.
bool AutoplayBot::inWater(engine::Vec3 at) const {
    auto* physics = engine::Physics::of(engine_);
    if (!physics) return false;
    engine::OverlapQuery q;
    q.layerMask = ~0u;
    q.hitTriggers = true;
    for (engine::Collider* c : physics->overlapBox({at.x, -0.45f, at.z}, {0.2f, 0.05f, 0.2f}, {}, q))
        if (c->gameObject().compareTag("water")) return true;
    return false;
}

engine::GameObject* AutoplayBot::hubForm() const {
    Character* hub = Character::Instance();
    return hub ? hub->currentController.get() : nullptr;
}

void AutoplayBot::clickFormButton(const Character& hub, Form from, const char* name) {
    auto i = static_cast<std::size_t>(from == Form::JetSki ? 0 : from == Form::Aircraft ? 1 : 2);
    if (i >= hub.UITypes.size() || !hub.UITypes[i]) return;
    std::string path = hub.UITypes[i]->path() + "/" + name;
    if (engine::GameObject* b = engine_.find(path); b && hands_.click(path, 1.0))
        engine_.log().print("bot: pressing {}", name);
}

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

void AutoplayBot::fight(const Character& hub, const Target& target, engine::Vec3 at) {
    engine::Vec3 enemy = target.position;
    bool inSight = false;
    if (auto* physics = engine::Physics::of(engine_)) {
        engine::RaycastQuery ray;
        ray.origin = at + engine::Vec3{0, 1.4f, 0};
        engine::Vec3 to = enemy + engine::Vec3{0, 1.0f, 0} - ray.origin;
        ray.maxDistance = to.length() + 1;
        ray.direction = to.normalized();
        if (auto hit = physics->raycast(ray)) {
            for (engine::GameObject* o = hit->object; o; o = o->parent())
                if (o == target.object.get() || o == hub.currentController.get()) inSight = o == target.object.get();
        }
    }
    float d = flat(at, enemy);
    if (hub.aiming && inSight && d < 60) hands_.button("Jump", true);
    if (d > kFightRange || !inSight || !hub.aiming) {
        RouteRules land;
        land.water = false;
        const double now = engine_.time().time;
        if (route_.empty() || now - planned_ > kReplanSeconds || flat(routeGoal_, enemy) > 4) {
            planned_ = now;
            routeGoal_ = enemy;
            next_ = 0;
            route_ = grid_.route(at, enemy, land).value_or(std::vector<engine::Vec3>{enemy});
        }
        while (next_ + 1 < route_.size() && flat(at, route_[next_]) < 2.5f) ++next_;
        walkRobot(at, route_[next_], true);
    } else {
        watchSince_ = engine_.time().time;
    }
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
    float h = engine::clampf(err / 5, -1, 1);
    if (std::fabs(h) < 0.05f) {
        // Thrust comes only while steering: tiny steers to both sides keep the heading.
        h = 0.05f * static_cast<float>(flySign_);
        flySign_ = -flySign_;
    }
    float speed = engine::distance(flyPrevious_, at) / static_cast<float>(std::max(engine_.time().frameDelta, 1e-3));
    flyPrevious_ = at;
    if (last && d < 60 && speed > std::max(5.0f, d * 0.45f) && std::fabs(err) < 30) h = 0;  // glide in
    hands_.axis("Horizontal", h);
    float pitch = e.x > 180 ? e.x - 360 : e.x;
    float noseUp = -pitch;
    float wantNose = engine::clampf((altitude - at.y) * 2.5f, -25, 25);
    float lever = noseUp < wantNose - 3 ? 2.0f : noseUp > wantNose + 3 ? 0.0f : 1.0f;
    std::string climb = hub->UITypes[1]->path() + "/Climb";
    if (auto* s = engine_.find(climb) ? engine_.find(climb)->getComponent<engine::Slider>() : nullptr; s && s->value() != lever)
        hands_.slider(climb, lever);
}

}  // namespace bot

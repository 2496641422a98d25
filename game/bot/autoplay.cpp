// The built-in player's senses and decisions, once per frame after the game's late
// updates; its inputs take effect at the start of the next frame, as a person's would.
#include "game/bot/autoplay.h"
#include "game/bot/bot_geometry.h"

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

constexpr double kDemoOutcomeSeconds = 4;
constexpr double kDemoSeconds = 90;
constexpr float kClearance = 3.0f;
constexpr int kSurveyRowsPerFrame = 16;  // of 128: some 13 ms a frame
constexpr const char* kOutcomePanels[] = {"/Canvas/LevelComplete", "/Canvas/FinalComplete", "/Canvas/LevelFailed"};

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
    engine::Input& input = engine::Input::of(engine_);
    auto ui = input.pointerHandler;
    input.pointerHandler = [this, ui](const engine::InputEvent& e) {
        if (e.kind == engine::InputEvent::Kind::Touch || e.kind == engine::InputEvent::Kind::Tap) notePlayerInput();
        if (ui) ui(e);
    };
}

AutoplayBot& AutoplayBot::of(engine::Engine& engine) { return engine.systemOrAdd<AutoplayBot>(engine); }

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
    engine::SceneManager::of(engine_).load("MainMenu");
}

void AutoplayBot::sceneLoaded(engine::Scene&) {
    hands_.forget();
    grid_ = RouteGrid{};
    route_.clear();
    levelScene_ = engine_.findObjectOfType<LevelManager>() != nullptr;
    takeStock();
    levelStart_ = -1;
    lastPosition_.reset();
    travelled_ = 0;
    outcomeSince_ = -1;
    intention_.clear();
    lastHealth_ = -1;
    lastHurt_ = -100;
    retreating_ = false;
    haven_.reset();
    if (playing_ && levelScene_) engine_.log().print("bot: playing{}", demo_ ? " the demo" : "");
    if (demo_ && levelScene_) showDemoLabel();
}

void AutoplayBot::takeStock() {
    buttons_.take(engine_);
    civilians_.take(engine_);
    camps_.take(engine_);
    robots_.take(engine_);
    for (std::size_t i = 0; i < std::size(kOutcomePanels); ++i) outcomes_[i].take(engine_, kOutcomePanels[i]);
    resume_.take(engine_, "/Canvas/Pause/Resume");
}

void AutoplayBot::showDemoLabel() {
    // The label waits switched off in the level scene.
    if (engine::GameObject* label = engine_.scene() ? engine_.scene()->find("/Canvas/Demo") : nullptr) label->setActive(true);
}

// Any key, touch or stick movement of the player; the bot's own events are axes,
// buttons, clicks and slider drags, never these.
void AutoplayBot::watchPlayer() {
    engine::Input& input = engine::Input::of(engine_);
    bool any = std::fabs(input.axisRaw("Horizontal")) > 0.2f || std::fabs(input.axisRaw("Vertical")) > 0.2f;
    // A quiet frame (no key went down or up) has no key down to look for.
    if (input.anyPressOrRelease())
        for (int k = 0; k < static_cast<int>(engine::Key::Count) && !any; ++k) any = input.keyDown(static_cast<engine::Key>(k));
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
    for (std::size_t i = 0; i < std::size(kOutcomePanels); ++i) {
        if (!outcomes_[i].get()) continue;
        say(i == 2 ? "the level is lost" : "the level is won");
        if (outcomeSince_ < 0) {
            outcomeSince_ = engine_.time().unscaledTime;
            reportFigures();
        }
        if (demo_ && engine_.time().unscaledTime - outcomeSince_ > kDemoOutcomeSeconds) endDemo();
        return true;
    }
    if (engine::GameObject* resume = resume_.get()) {
        say("resuming the paused game");
        hands_.click(resume->path());
        return true;
    }
    // A player who knows the game skips what a panel offers to skip (the tutorial) before
    // reading on through it.
    for (bool skipsOnly : {true, false}) {
        engine::GameObject* closing = nullptr;
        buttons_.forEachActive([&](engine::Button* b) {
            engine::GameObject& o = b->gameObject();
            if (closing || (skipsOnly && o.name != "Skip")) return;
            if (!closesMessage(o.name) && !(o.name == "Start" && o.parent() && o.parent()->name == "Instruction")) return;
            if (underOutcomeOrControls(o) || !visible(&o) || !engine::UiSystem::interactable(*b)) return;
            closing = &o;
        });
        if (!closing) continue;
        say("closing " + (closing->parent() ? closing->parent()->name : closing->name));
        hands_.click(closing->path());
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
    if (auto* camp = camps_.firstActive(); camp && settled)
        return Target{Target::Kind::Camp, engine::Ref<engine::GameObject>(&camp->gameObject()), camp->transform().position(), "the rescue camp"};
    std::vector<Target> options;
    civilians_.forEachActive([&](VictimTriggerBehavior* civ) {
        engine::GameObject& o = civ->gameObject();
        if (!o.child(0) || !o.child(0)->activeSelf()) return;  // already reached: its raft is gone
        options.push_back({Target::Kind::Civilian, engine::Ref<engine::GameObject>(&o), o.transform.position(),
                           "civilian " + std::to_string(civ->selfId)});
    });
    if (options.empty())
        robots_.forEachActive([&](AIRobotCharacter* enemy) {
            auto* health = enemy->getComponent<Health>();
            if (health && health->isDead) return;
            options.push_back({Target::Kind::Enemy, engine::Ref<engine::GameObject>(&enemy->gameObject()),
                               enemy->transform().position(), "enemy " + enemy->gameObject().name});
        });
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
    stickWasHeld_ = stickHeld_;
    stickHeld_ = false;
    // The map first, a few rows a frame, while the mission panel is read.
    if (!grid_.surveyed() && !grid_.surveySome(engine_, kClearance, kSurveyRowsPerFrame)) {
        say("reading the map");
        return;
    }
    if (closePanels()) return;
    Character* hub = Character::Instance();
    if (!hub || engine_.timeScale() == 0) return;
    if (levelStart_ < 0) levelStart_ = engine_.time().time;
    if (hub->myHealth && hub->myHealth->isDead) {
        say("down");
        return;
    }
    const float health = hub->myHealth ? hub->myHealth->CurrentHealth() : 0;
    if (lastHealth_ >= 0 && health < lastHealth_) lastHurt_ = engine_.time().time;
    lastHealth_ = health;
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
        controlsHidden_ = true;
        say("watching the cut-scene");
        return;
    }
    if (controlsHidden_) {
        // A control held as the controls come back counts as let go until every control
        // has been released once: the hands stay off them for a frame first.
        controlsHidden_ = false;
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
    engine::Physics& physics = engine::Physics::of(engine_);
    engine::OverlapQuery q;
    q.layerMask = ~0u;
    q.hitTriggers = true;
    for (engine::Collider* c : physics.overlapBox({at.x, -0.45f, at.z}, {0.2f, 0.05f, 0.2f}, {}, q))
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

}  // namespace bot

// The built-in player: plays the running level through the on-screen controls the way
// a person would, from what a person sees (the civilians, the camp, the enemies, the
// panels and buttons on the screen). It closes panels, plans a route over the water and
// the land, stops beside a civilian, carries them to the camp, switches forms where the
// target needs it, and fights with the crosshair and the fire button.
//
// It is a facility of every engine, idle until it is switched on: by --autoplay, or by
// the main menu's attract mode, which plays a demo level until any player input.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/system.h"
#include "game/bot/bot_hands.h"
#include "game/bot/route_grid.h"
#include "game/bot/scene_index.h"

namespace engine {
class Button;
class Engine;
class GameObject;
}  // namespace engine

class AIRobotCharacter;
class Character;
class VictimSaved;
class VictimTriggerBehavior;

namespace bot {

class AutoplayBot : public engine::System {
public:
    explicit AutoplayBot(engine::Engine& engine);

    // The built-in player of `engine`, made (idle) on first use.
    [[nodiscard]] static AutoplayBot& of(engine::Engine& engine);

    void setPlaying(bool on);
    [[nodiscard]] bool playing() const { return playing_; }
    // The attract mode's demo: a "Demo" label shows over the level, and any input of the
    // player (a key, a touch, the controller's stick) ends it and returns to the menu.
    void startDemo();
    [[nodiscard]] bool demo() const { return demo_; }
    // Real seconds of the run at the last input of the player (never the bot's own).
    [[nodiscard]] double lastPlayerInput() const { return lastPlayerInput_; }

    // Distance the live form has covered in this level, for the run's figures.
    [[nodiscard]] float travelled() const { return travelled_; }

    void frameBegin() override;
    void lateUpdate() override;
    void sceneLoaded(engine::Scene& scene) override;

private:
    enum class Form { JetSki, Aircraft, Robot, Changing };
    struct Target {
        enum class Kind { Civilian, Camp, Enemy } kind = Kind::Civilian;
        engine::Ref<engine::GameObject> object;
        engine::Vec3 position{};
        std::string label;
    };

    // An enemy robot as the player sees it: where it stands, how far, and what a player
    // has learnt of its kind (how far it strikes; a brawler strikes only from up close).
    struct Foe {
        engine::GameObject* object = nullptr;
        engine::Vec3 position{};
        float distance = 0;
        float reach = 0;
        bool melee = false;
    };

    void watchPlayer();
    void notePlayerInput();
    [[nodiscard]] bool demoHasShownEnough() const;
    void play();
    bool closePanels();
    bool controlsShown() const;
    [[nodiscard]] Form form(const Character& hub) const;
    [[nodiscard]] std::optional<Target> chooseTarget(engine::Vec3 from, Form f);
    [[nodiscard]] Form wantedForm(const Target& target) const;
    void say(const std::string& intention);
    void sayStep(const std::string& step);
    void pursue(const Character& hub, Form f, const Target& target);
    bool switchForm(const Character& hub, Form f, Form wanted);
    void followRoute(Form f, engine::Vec3 at, const Target& target, RouteRules rules, bool stopThere = true);
    void approachCivilian(engine::Vec3 at, const Target& target, RouteRules rules);
    void driveJetSki(engine::Vec3 at, engine::Vec3 waypoint, bool last, float stopWithin);
    void walkRobot(engine::Vec3 at, engine::Vec3 waypoint, bool fighting);
    void flyRoute(engine::Vec3 at, const Target& target);
    void fly(engine::Vec3 at, engine::Vec3 waypoint, float altitude, bool last);
    [[nodiscard]] bool inWater(engine::Vec3 at) const;
    [[nodiscard]] engine::GameObject* hubForm() const;
    void fight(const Character& hub, const Target& target, engine::Vec3 at);
    [[nodiscard]] std::vector<Foe> foes(engine::Vec3 at) const;
    [[nodiscard]] bool lineOfFire(const Character& hub, engine::Vec3 at, const Foe& foe) const;
    void walkTowards(engine::Vec3 at, engine::Vec3 goal);
    void keepAway(engine::Vec3 at, engine::Vec3 from);
    void strafe(engine::Vec3 at, engine::Vec3 foe);
    void retreat(const Character& hub, Form f, engine::Vec3 at);
    bool unstick(Form f, engine::Vec3 at);
    void clickFormButton(const Character& hub, Form from, const char* name);
    void endDemo();
    void reportFigures();
    void showDemoLabel();
    void takeStock();

    engine::Engine& engine_;
    BotHands hands_;
    RouteGrid grid_;
    // What the bot looks for in the level, listed when the scene loads.
    SceneList<engine::Button> buttons_;
    SceneList<VictimTriggerBehavior> civilians_;
    SceneList<VictimSaved> camps_;
    SceneList<AIRobotCharacter> robots_;
    ScenePath outcomes_[3], resume_;
    bool playing_ = false;
    bool demo_ = false;
    bool levelScene_ = false;
    double levelStart_ = -1;
    double lastPlayerInput_ = 0;
    bool playerTouched_ = false;  // this frame
    std::string intention_, step_;
    // The current route and what it leads to.
    std::vector<engine::Vec3> route_;
    std::size_t next_ = 0;
    engine::Vec3 routeGoal_{};
    double planned_ = -100;
    // Progress watch, to back out of a spot where the form makes no headway.
    engine::Vec3 watchAt_{};
    double watchSince_ = 0;
    double backingUntil_ = -1;
    std::optional<engine::Vec3> lastPosition_;
    float travelled_ = 0;
    double outcomeSince_ = -1;
    engine::Ref<engine::GameObject> finalApproach_;  // the civilian whose run-in is on
    engine::Ref<engine::GameObject> corridorFor_;  // the target of the aircraft's descent
    bool corridorOn_ = false;
    engine::Vec3 stage_{};
    engine::Ref<engine::GameObject> committed_;  // the target being pursued
    bool changed_ = false;  // a form change was seen since the last look at the map
    bool controlsHidden_ = false;  // a cut-scene has the controls
    engine::Vec3 flySampleAt_{};
    double flySampleTime_ = -100;
    float flySpeed_ = 0;
    float flyYaw_ = 0, flySteer_ = 0, flyTurnRate_ = 0;  // degrees per second at a full steer
    bool flyEscape_ = false;  // flying straight out of a circle round the waypoint
    // The fight: the hit points at the last look and when they last fell, and a retreat
    // to the water to wait until the robots give up the chase.
    float lastHealth_ = -1;
    double lastHurt_ = -100;
    bool retreating_ = false;
    std::optional<engine::Vec3> haven_;
    double havenPlanned_ = -100;
    int strafeSign_ = 1;
    double strafeSince_ = 0;
    // The robot's stick, pushed without a lock, as the robot reads it: against the
    // camera of the frame it was pushed in, until it is let go.
    bool stickHeld_ = false, stickWasHeld_ = false;
    engine::Vec3 stickRight_{}, stickUp_{};
};

}  // namespace bot

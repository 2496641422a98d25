// The player hub: the one object that knows which of the player's three forms (jet ski,
// aircraft, robot) is live. It switches forms at once or through the transformation
// between jet ski and robot, moves the new form where the old one was with its
// velocity, turns the matching camera and control panel on and points the minimap views
// at it. Each frame it shows the player's health, runs the 3-second switch cooldown,
// reads the desktop shortcuts and aims at the nearest enemy.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Animator;
class Camera;
class MinimapView;
class RectTransform;
class Slider;
}  // namespace engine

class AIRobotCharacter;
class Health;
class LevelManager;

class Character : public engine::Component {
public:
    static constexpr float kSwitchCooldown = 3.0f;

    std::vector<engine::Ref<engine::GameObject>> controllers;  // the forms by form index
    std::vector<engine::Ref<engine::GameObject>> UITypes;      // their control panels
    engine::Ref<engine::GameObject> DemoTransformation;        // shown while the transformation plays
    engine::Ref<engine::Animator> bikeAimator;                 // "BikeToRobot" and "RobotToBike"
    engine::Ref<engine::RectTransform> crossHiar;
    engine::Ref<engine::MinimapView> map;  // its parent is the minimap panel
    engine::Ref<engine::Slider> healthSlider;
    engine::Ref<engine::Slider> enemyHealthSlider;
    engine::Ref<engine::Animator> airjet;  // bool "change"
    bool aiming = false;                   // auto-aim holds a target
    engine::Vec3 direction{};              // aim and shot direction from the live form
    engine::Ref<Health> myHealth;          // shared by the three forms
    engine::Ref<engine::GameObject> airCamera;
    engine::Ref<engine::GameObject> RobotCam;
    engine::Ref<engine::GameObject> JetSkiCam;
    engine::Ref<engine::GameObject> currentController;  // the live form
    std::vector<engine::Ref<AIRobotCharacter>> enemies;
    bool enableAutoAim = true;
    engine::Ref<engine::MinimapView> minimap;  // the second minimap view
    // Shown for a moment when the robot on land asks for the jet ski, which only goes
    // on the water: the switch is refused.
    engine::Ref<engine::GameObject> formNotice;
    float formNoticeSeconds = 2;

    // The hub of the running level: set when the hub starts, empty once it is destroyed.
    [[nodiscard]] static Character* Instance() { return _instance.get(); }

    // Switches at once to form `id` (0 jet ski, 1 aircraft, 2 robot).
    void ChangeControllerVehicle(int id);
    // The animated switch between jet ski and robot; the side it ends on follows `change`.
    void ChangeToTransfomer();
    // Gathers the active enemy robots again and points the first minimap view at the form.
    void UpdateEnemiesAndMap();
    engine::Routine WheelClosed();
    void HideFormNotice();
    // Whether the jet ski could come on the water right under this form.
    [[nodiscard]] bool waterBelow(const engine::GameObject& form) const;

    // For tests and inspection: state the hub keeps to itself.
    [[nodiscard]] bool transformedToRobotSide() const { return change; }
    // The enemy auto-aim holds, or none.
    [[nodiscard]] AIRobotCharacter* lockedTarget() const { return aiming ? lockedTarget_.get() : nullptr; }
    [[nodiscard]] bool flying() const { return isFlying; }
    [[nodiscard]] bool switchAllowed() const { return canTransform; }
    [[nodiscard]] float timeSinceSwitch() const { return transformTimer; }
    // Where the crosshair rests without a lock, in screen pixels.
    [[nodiscard]] engine::Vec2 crosshairRest() const;
    // The enemy auto-aim would take: the nearest living one (the later on a tie), or none.
    // Worked out once a frame for the live form (auto-aim and the HUD's pointer both ask);
    // a target that dies later in the frame is dropped and the choice made again.
    [[nodiscard]] AIRobotCharacter* nearestLivingEnemy() const;
    // The aircraft's camera while it is on, else the main camera.
    [[nodiscard]] engine::Camera* activeCamera() const;

protected:
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

private:
    friend void registerPlayerTypes();

    engine::Ref<AIRobotCharacter> lockedTarget_;

    void ChangeControllerInput();
    [[nodiscard]] bool refuseJetSkiOnLand();
    void AutoAiming(bool rescue);
    void _DisableAutoAiming();
    engine::Routine WaitToFinishAnimation();

    [[nodiscard]] bool rescueLevel() const;
    [[nodiscard]] engine::GameObject* form(int id) const;
    void setPanel(int id, bool active) const;
    void hideAllFormsAndPanels() const;
    void showCrosshair(bool shown) const;
    void placeCrosshair(engine::Vec2 pixel) const;
    void glideCrosshair(engine::Vec2 pixel) const;
    void setEnemySliderShown(bool shown) const;
    void pointMinimap(engine::MinimapView* view, engine::GameObject* target) const;
    void playTransformSound() const;

    bool change = false;  // false: jet ski side of the transformation; true: robot side
    static inline engine::Ref<Character> _instance;
    bool canTransform = true;
    bool isFlying = false;
    // A level starts with the cooldown spent: the first switch answers at once.
    float transformTimer = kSwitchCooldown;
    bool switching_ = false;  // a switch is under way; contact events it causes do not start another
    // The level controller of this scene, found once (the hub asks every frame).
    mutable engine::Ref<LevelManager> levelManager_;

    // `enemies` with each robot's Health looked up once, not every frame: rebuilt when
    // the list is gathered again or changed from outside.
    struct EnemyEntry {
        engine::Ref<AIRobotCharacter> robot;
        engine::Ref<Health> health;  // empty: the robot has none and counts as living
    };
    mutable std::vector<EnemyEntry> enemyEntries_;
    void syncEnemyEntries() const;
    [[nodiscard]] const EnemyEntry* searchNearestLivingEnemy() const;
    // This frame's answer of nearestLivingEnemy, for the form it was asked for.
    mutable std::uint64_t nearestFrame_ = std::numeric_limits<std::uint64_t>::max();
    mutable const engine::GameObject* nearestFrom_ = nullptr;
    mutable EnemyEntry nearest_;
    mutable bool nearestNone_ = false;
};

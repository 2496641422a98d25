// The aircraft, the player's flying form: a three-position climb lever and left/right
// steering yaw and pitch it, and steering pushes its body forward. Over water it offers
// the button back to the jet ski; a collision with the city turns it into the robot;
// the player's death in it loses the level. While live it tells the cross-scene state
// that the player flies, and the first flight ever shows an instruction panel.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/physics/physics.h"
#include "game/core/damage.h"
#include "game/vehicles/control_gate.h"

namespace engine {
class Animator;
class RigidBody;
class Slider;
}  // namespace engine

class AirCraft : public engine::Component, public IKillable {
public:
    static constexpr float kMaxTilt = 60;   // degrees of accumulated climb
    static constexpr float kMaxPitch = 30;  // degrees the nose actually leaves level
    static constexpr float kHelpSeconds = 6;  // the first-flight help closes itself after this
    // Half the jet ski's hull, which must find room on the water below for the switch.
    static constexpr engine::Vec3 kHullHalfSize{0.6f, 0.3f, 1.4f};
    static constexpr float kLandingRayLength = 60;  // down from the aircraft to what is below

    float speed = 2;  // units per second added at each physics step while steering
    float pitch = 1;  // tilt change per frame, degrees, at full climb or dive
    float roll = 1;   // heading change per sixtieth of a second, degrees, at full steering
    float thrust = 0;  // the "Forward" axis (W): thrust while flying straight
    float grip = 0;    // per second: how fast sideways drift after a turn dies away (0 keeps it)
    float horizontal = 0;
    float vertical = 0;
    engine::Ref<engine::RigidBody> m_Rigibody;
    engine::Ref<engine::GameObject> ChangeToJetski;
    float tilt = 0;
    engine::Ref<engine::GameObject> collider;
    engine::Ref<engine::Animator> aircraft;  // bool "change"
    engine::Ref<engine::GameObject> inst;    // the first-flight instruction panel
    engine::Ref<engine::Slider> gear;        // 0 dive, 1 level, 2 climb

    void Die() override;
    // Whether the jet ski can take the aircraft's place now: low over open water, with
    // room for its hull. The jet ski button shows only while it can.
    [[nodiscard]] bool jetSkiCanLand() const;
    // Level flight at once, as a cut-scene leaves the aircraft: no climb or dive left in
    // the tilt, the nose level and the lever back at level.
    void levelOff();

protected:
    void onCollisionEnter(const engine::Collision& other) override;
    void onCollisionExit(const engine::Collision& other) override;
    void onTriggerEnter(const engine::Collision& other) override;
    void onTriggerStay(const engine::Collision& other) override;
    void onTriggerExit(const engine::Collision& other) override;
    void onEnable() override;
    void onDisable() override;
    void onStart() override;
    void onUpdate() override;
    void onPhysicsStep() override;

private:
    void readKeyboardLever(bool open);
    void showJetSkiButton(bool shown);
    [[nodiscard]] bool jetSkiFitsBelow() const;
    engine::Routine closeHelp();

    ControlGate gate_;
    bool keyboardLever_ = false;  // R or F moved the lever; letting go puts it back to level
    bool overWater_ = false;      // inside the air just over the water
    bool onWaterBed_ = false;     // touching the water bed
    mutable std::vector<engine::RaycastHit> below_;  // the landing ray's hits, kept between frames
};

// The jet ski, the player's water form: turns the on-screen throttle, gear lever and
// steering into a speed and a steering value and moves the craft by placing it. It stops
// by itself in front of obstacles, backs up slowly on the reverse side of the lever, and
// becomes the robot when it leaves the water.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/anim/animator.h"
#include "engine/core/math.h"
#include "game/vehicles/control_gate.h"

namespace engine {
class Animator;
class AudioSource;
class Slider;
}  // namespace engine

class ShipController : public engine::Component {
public:
    static constexpr engine::Vec3 kFrontBox{1, 1.5f, 1.5f};  // half-extents, turned with the craft
    static constexpr engine::Vec3 kRearBox{3, 4, -4};        // the physics layer reads -4 as 4
    static constexpr float kReverseFraction = 0.2f;          // of top speed, backing up

    bool controlledByInput = false;
    std::vector<engine::Ref<engine::GameObject>> raycastPoints;  // [1] front box, [2] rear box
    engine::LayerMask raycastMask;
    float maxMovementSpeed = 7;
    float maxTurningSpeed = 60;
    engine::Vec2 mInput{};
    engine::Vec2 mSensitivity{6, 1};
    engine::Ref<engine::AudioSource> BoatEngine;
    engine::Ref<engine::Slider> Throttle;
    float mSpeed = 0;
    float mSteering = 0;
    float mTargetSpeed = 0;
    float mTargetSteering = 0;
    engine::Ref<engine::GameObject> mTrans;
    engine::Ref<engine::Animator> boatAnimator;
    bool brakes = false;
    bool buttonControls = true;
    bool forward = true;
    engine::Ref<engine::GameObject> button;
    engine::Ref<engine::GameObject> slider;
    engine::Ref<engine::Slider> gear;
    engine::Ref<engine::GameObject> ChangeToJetski;
    bool continueForward = true;
    // Blocked by a wall met at a slant with the throttle held, the craft turns along the
    // wall and slides on at this fraction of top speed; 0 stops it dead, head-on it stops.
    float slideSpeed = 0;
    float slideTurn = 90;  // degrees a second of the turn along the wall

    [[nodiscard]] float speed() const { return mSpeed; }
    [[nodiscard]] float steering() const { return mSteering; }

    void Brakes(bool brakesL) { brakes = brakesL; }
    void GearValueCheck();
    // Brings the craft to rest at once: a cut-scene that places it leaves it standing.
    void Halt();

protected:
    void onTriggerExit(const engine::Collision& other) override;
    void onStart() override;
    void onUpdate() override;

private:
    void UpdateInput();
    void readKeyboardGear();
    // The on-screen layer's axes as this frame's input left them.
    struct RawAxes {
        float forward = 0, left = 0, right = 0, vertical = 0;
    };
    void readAxes();
    // The axes as the craft may read them: 0 while the gate is shut.
    [[nodiscard]] float forwardAxis() const;
    [[nodiscard]] float gated(float raw) const;
    [[nodiscard]] bool boxOccupied(int point, engine::Vec3 halfExtents) const;
    // The speed, its target and the steering target that this frame's inputs give.
    struct SpeedStep {
        float targetSpeed = 0;
        float speed = 0;
        float targetSteering = 0;
    };
    [[nodiscard]] SpeedStep speedStep(bool blocked, float dt) const;
    // Whether the obstacle box ahead stops the craft this frame (asked only when it matters).
    [[nodiscard]] bool frontBlocked(float dt) const;
    void moveAlong(float unitsPerSecond, float dt);
    // Along a wall met at a slant ahead: turns the craft towards it and moves it on.
    bool slideAlongWall(float dt);
    void reportMissingParts() const;

    bool subscribed_ = false;
    // The craft's lean to each side, set every frame.
    engine::AnimatorParam leanLeft_{"Left"}, leanRight_{"Right"};
    ControlGate gate_;
    RawAxes raw_;
    bool gateOpen_ = true;
    bool reverseHeld_ = false;   // S or Down: the keyboard's reverse, as the lever at R with the pedal down
    bool keyboardGear_ = false;  // the keyboard moved the lever to R; the next W puts it back
};

// The motorbike package: a two-wheeled bike on the physics engine's wheel colliders and
// body, with an engine and an automatic gearbox driving the rear wheel, brakes on both
// wheels, a hand brake on the rear, steering that never asks for more lean than the
// rider could give, and a rider's balance that keeps it upright (the lean into a turn
// is drawn, from lean()). It reads the engine axes
// "Vertical" (throttle; brake, then reverse, below 0) and "Horizontal" (steering), or
// the on-screen layer's axes of those names while the keys are idle.
//
// A bike that tips past crashTilt crashes: the crash flag rises and onCrash runs. Die()
// is the death of the rider: the bike is disabled, the crash flag rises and onDeath
// runs; the game hooks its own handler there (or overrides Die in a subclass).
#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"

namespace engine {

class Motorbike : public Component {
public:
    Ref<WheelCollider> frontWheel;
    Ref<WheelCollider> rearWheel;
    float engineTorque = 16;  // newton-metres at the crank
    std::vector<float> gearRatios{24, 17, 13, 10.5f, 9};  // crank turns per rear-wheel turn
    float idleRpm = 1200, maxRpm = 9500, shiftUpRpm = 8500, shiftDownRpm = 4000;
    float brakeTorque = 250;       // each wheel at full brake
    float handBrakeTorque = 2500;  // rear wheel
    float maxSteerAngle = 30;      // degrees, at walking pace
    float maxLean = 35;            // degrees: the sharpest turn at any speed is one this lean would hold
    float balance = 6;             // how quickly the rider rights the bike, 1/s
    float crashTilt = 70;          // degrees from upright
    float wheelieLimit = 15;       // degrees nose-up (nose-down) at which drive (front brake) is cut
    bool useInput = true;
    bool handBrake = false;
    bool crash = false;

    // The hand-brake switch: true pulls it, false releases it.
    void HandBrake(bool pulled) { handBrake = pulled; }
    // The rider's death.
    virtual void Die();

    std::function<void(Motorbike&)> onCrash;
    std::function<void(Motorbike&)> onDeath;

    // Driven by code when useInput is off; read back when it is on.
    float throttleInput = 0;  // -1..1
    float steerInput = 0;     // -1..1

    [[nodiscard]] int gear() const { return gear_; }  // from 1
    [[nodiscard]] float rpm() const { return rpm_; }
    [[nodiscard]] float forwardSpeed() const { return speed_; }  // metres a second, negative backwards
    // How far the rider and bike are drawn leaning into the turn, degrees, right positive.
    [[nodiscard]] float lean() const { return lean_; }

protected:
    void onStart() override;
    void onPhysicsStep() override;
    void onDisable() override;

private:
    void readInput();
    void runEngine(WheelCollider& rear);
    void brake(WheelCollider& front, WheelCollider& rear);
    void steer(WheelCollider& front, WheelCollider& rear);
    void keepBalance(RigidBody& body);
    [[nodiscard]] float pitch() const;  // degrees, nose up positive
    void checkCrash();

    Ref<RigidBody> body_;
    int gear_ = 1;
    float rpm_ = 0;
    float speed_ = 0;
    float lean_ = 0;
};

}  // namespace engine

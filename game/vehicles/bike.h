// The game's own arcade bike: each frame it reads "Vertical" and "Horizontal", pushes the
// body along its nose, turns it at a rate that grows with the square of its speed and
// leans it into the turn; each physics step it puts the visual wheels on the wheel colliders.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class RigidBody;
class WheelCollider;
}  // namespace engine

class MyBike : public engine::Component {
public:
    static constexpr float kMaxLean = 10;         // degrees of roll into a turn
    static constexpr float kFullLeanSpeed = 8;    // units a second at which leanAmount leans fully

    float speed = 0;        // push per unit of throttle, units/s^2; also divides the turn rate
    float steerAmount = 0;  // degrees per second at full steering, before the speed scaling
    float leanAmount = 0;   // degrees of lean at full steering and speed; 0 leans by steerAmount
    engine::Ref<engine::GameObject> frontWheelTrans;
    engine::Ref<engine::GameObject> rearWHeelTrans;
    engine::Ref<engine::WheelCollider> frontWheel;
    engine::Ref<engine::WheelCollider> rearWHeel;
    float forward = 0;  // last "Vertical", -1..1
    float turn = 0;     // last "Horizontal", -1..1
    engine::Ref<engine::RigidBody> bikeRigibody;

    // The turn factor for a squared speed: v^2 / speed, or 0 while `speed` is not positive
    // (a bike without a push must not spin at an infinite rate).
    [[nodiscard]] float turnFactor(float squaredSpeed) const { return speed > 0 ? squaredSpeed / speed : 0; }

protected:
    void onStart() override;
    void onUpdate() override;
    void onPhysicsStep() override;

private:
    void readInput();
    void push(float dt);
    void steer(float dt);
    void lean();
};

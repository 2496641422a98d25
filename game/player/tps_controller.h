// The robot, the player's walking form: a third-person walker moved by its animations'
// root motion. Each frame it tests for ground, reads the stick, and while grounded turns
// the robot and feeds the animation "forward", "turn" and "aiming". While auto-aim holds
// a target it faces the target and strafes. It ends the level when the player dies as
// the robot, and walking into water turns it back into the jet ski.
#pragma once

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/core/damage.h"

namespace engine {
class Animator;
class Camera;
class RigidBody;
}  // namespace engine

class Character;

class TPSController : public engine::Component, public IKillable {
public:
    enum class State { idle = 0, moving = 1 };

    float turnSpeed = 5;
    float groundCheckDistance = 1.0f;
    State playerState = State::idle;

    void Die() override;

    // For tests: this frame's ground test and movement direction.
    [[nodiscard]] bool isGrounded() const { return grounded; }
    [[nodiscard]] engine::Vec3 movement() const { return moveVector; }

protected:
    void onCreate() override;
    void onUpdate() override;
    void onTriggerEnter(const engine::Collision& other) override;
    // Already in the water (an aircraft crash over the bay, a refused switch): once the
    // robot walks there it asks until it is the jet ski again, and never walks the sea bed.
    void onTriggerStay(const engine::Collision& other) override {
        if (horizontal != 0 || vertical != 0) onTriggerEnter(other);
    }

private:
    void GroundCheck();
    void ReadInput();
    void Move();
    void turnTowards(engine::Vec3 look);
    bool keyTurn();

    float horizontal = 0, vertical = 0;
    bool aiming = false;
    engine::Vec3 moveVector{};
    engine::Ref<engine::RigidBody> m_Rigidbody;
    engine::Ref<Character> playerHolder;
    engine::Ref<engine::Animator> m_Animator;
    // What the walk's animations are fed every frame.
    engine::AnimatorParam aimingParam_{"aiming"}, forwardParam_{"forward"}, turnParam_{"turn"};
    engine::Ref<engine::Camera> m_Cam;
    bool grounded = false;
    // The camera's frame when the stick was pushed, steered by until it is let go.
    bool steeringHeld_ = false;
    engine::Vec3 heldRight_{}, heldForward_{};
    float keyTurnSeconds_ = 0;  // how long a side key has turned the robot
};

// The robot's ground test, input, turning and animation parameters, its death and its
// way back into the water.
#include "game/player/tps_controller.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "game/core/tags.h"
#include "game/level/level_manager.h"
#include "game/player/character.h"
#include "game/progress/game_manager.h"

namespace {
constexpr float kGroundedDrag = 10;
constexpr float kRayLift = 1.0f;  // the ground ray starts this far above the robot's feet

// A side key held (A/D or an arrow) without a lock. The stick's way, read against the
// camera, leans the robot nearly a quarter turn for the smallest push; a key has no
// small push, so it turns the robot on the spot (or while W walks it) at a rate that
// starts slow and rises the longer the key is held: a tap lines a shot up by a few
// degrees, a held key swings it round.
constexpr float kKeyTurnStart = 40;   // degrees a second when the key goes down
constexpr float kKeyTurnRise = 200;   // degrees a second more, each second it is held
constexpr float kKeyTurnTop = 160;    // degrees a second at most

bool sideKeyHeld(const engine::Input& input) {
    using engine::Key;
    return input.key(Key::A) || input.key(Key::D) || input.key(Key::Left) || input.key(Key::Right);
}
}  // namespace

void TPSController::onCreate() {
    m_Animator = getComponent<engine::Animator>();
    m_Rigidbody = getComponent<engine::RigidBody>();
    playerHolder = getComponentInParent<Character>();
    m_Cam = engine::Camera::main(engine());
    if (!m_Cam)
        engine().log().print("TPSController on {}: no main camera when the robot came on; it cannot walk",
                             gameObject().path());
}

void TPSController::onUpdate() {
    GroundCheck();
    ReadInput();
    if (grounded) Move();
}

void TPSController::GroundCheck() {
    grounded = false;
    engine::RaycastQuery ray;
    ray.origin = transform().position() + engine::Vec3::up() * kRayLift;
    ray.direction = -engine::Vec3::up();
    ray.maxDistance = groundCheckDistance;
    grounded = engine::Physics::of(engine()).raycast(ray).has_value();
    if (m_Rigidbody) m_Rigidbody->drag = grounded ? kGroundedDrag : 0;
}

void TPSController::ReadInput() {
    engine::Input& input = engine::Input::of(engine());
    horizontal = input.virtualAxis("Horizontal");
    vertical = input.virtualAxis("Vertical");
    using engine::Key;
    if (input.keyDown(Key::Up)) vertical = 1;
    if (input.keyUp(Key::Up)) vertical = 0;
    if (input.keyDown(Key::Down)) vertical = -1;
    if (input.keyUp(Key::Down)) vertical = 0;
    if (input.keyDown(Key::Left)) horizontal = -1;
    if (input.keyUp(Key::Left)) horizontal = 0;
    if (input.keyDown(Key::Right)) horizontal = 1;
    if (input.keyUp(Key::Right)) horizontal = 0;
    playerState = horizontal != 0 || vertical != 0 ? State::moving : State::idle;
}

void TPSController::Move() {
    if (!m_Cam) return;
    engine::Transform& cam = m_Cam->transform();
    aiming = playerHolder && playerHolder->aiming;
    if (!aiming && vertical >= 0 && horizontal != 0 && keyTurn()) return;
    keyTurnSeconds_ = 0;
    // The camera looks down at the robot, so its up vector leans the way it looks.
    engine::Vec3 flatForward = cam.up();
    flatForward.y = 0;
    engine::Vec3 right = cam.right();
    // Without a lock the camera swings round behind the robot as it turns. Steering by
    // the camera of this very frame would chase that swing: "back" would turn the robot
    // for ever. So the way the stick points is read against the camera as it stood
    // when the stick was pushed, until it is let go.
    if (!aiming && playerState == State::moving) {
        if (!steeringHeld_) {
            heldRight_ = right;
            heldForward_ = flatForward;
            steeringHeld_ = true;
        }
        right = heldRight_;
        flatForward = heldForward_;
    } else {
        steeringHeld_ = false;
    }
    moveVector = right * horizontal + flatForward * vertical;
    float forwardValue = 0, turnValue = 0;
    if (aiming) {
        engine::Vec3 local = transform().inverseTransformDirection(moveVector).normalized();
        forwardValue = local.z;
        turnValue = local.x;
        engine::Vec3 d = playerHolder->direction;
        turnTowards({d.x, 0, d.z});
    } else {
        forwardValue = moveVector.normalized().length();
        if (playerState == State::moving) turnTowards({moveVector.x, 0, moveVector.z});
    }
    if (m_Animator) {
        m_Animator->setBool(aimingParam_, aiming);
        m_Animator->setFloat(forwardParam_, forwardValue);
        m_Animator->setFloat(turnParam_, turnValue);
    }
}

// The keyboard's turn (see kKeyTurnStart): true when it drove the robot this frame.
bool TPSController::keyTurn() {
    auto* input = engine().system<engine::Input>();
    if (!input || !sideKeyHeld(*input)) return false;
    float dt = static_cast<float>(engine().time().frameDelta);
    float rate = std::min(kKeyTurnTop, kKeyTurnStart + kKeyTurnRise * keyTurnSeconds_);
    keyTurnSeconds_ += dt;
    float yaw = (horizontal > 0 ? 1.0f : -1.0f) * rate * dt;
    transform().setRotation(engine::Quat::euler({0, yaw, 0}) * transform().rotation());
    // W keeps walking the way the robot now faces, also once the side key is let go.
    engine::Vec3 facing = transform().forward();
    facing.y = 0;
    facing = facing.normalized();
    heldForward_ = facing;
    heldRight_ = engine::Vec3{facing.z, 0, -facing.x};
    steeringHeld_ = true;
    moveVector = facing * vertical;
    if (m_Animator) {
        m_Animator->setBool(aimingParam_, false);
        m_Animator->setFloat(forwardParam_, vertical > 0 ? 1.0f : 0.0f);
        m_Animator->setFloat(turnParam_, 0);
    }
    return true;
}

void TPSController::turnTowards(engine::Vec3 look) {
    if (look.sqrLength() < 1e-12f) return;  // no heading to turn to
    engine::Quat goal = engine::Quat::lookRotation(look);
    float f = turnSpeed * static_cast<float>(engine().time().frameDelta);
    transform().setRotation(engine::slerp(transform().rotation(), goal, f));
}

void TPSController::Die() {
    setEnabled(false);
    if (m_Animator) m_Animator->crossFade("Death", 0);
    GameManager::Instance().GameStatus = "Loose";
    if (LevelManager* level = LevelManager::Instance()) level->OnLevelCheck();
}

void TPSController::onTriggerEnter(const engine::Collision& other) {
    if (other.other && other.other->compareTag(tags::Water) && playerHolder) playerHolder->ChangeToTransfomer();
}

// The jet ski's controls, speed and steering, obstacle stop and movement.
#include "game/vehicles/ship_controller.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/ui/slider.h"
#include "game/core/tags.h"
#include "game/player/character.h"

namespace {

// a + (b - a) * f, with f held within 0..1.
float lerp01(float a, float b, float f) { return engine::lerpf(a, b, engine::clamp01(f)); }

}  // namespace

void ShipController::onStart() {
    boatAnimator = getComponent<engine::Animator>();
    mTrans = &gameObject();
    reportMissingParts();
}

// The craft expects every part of its controls; one line says which are missing.
void ShipController::reportMissingParts() const {
    std::string missing;
    auto need = [&missing](bool present, const char* name) {
        if (!present) missing += (missing.empty() ? "" : ", ") + std::string(name);
    };
    need(static_cast<bool>(Throttle), "Throttle");
    need(static_cast<bool>(button), "button");
    need(static_cast<bool>(slider), "slider");
    need(static_cast<bool>(BoatEngine), "BoatEngine");
    need(static_cast<bool>(gear), "gear");
    need(raycastPoints.size() >= 3 && raycastPoints[1] && raycastPoints[2], "raycastPoints[1] and [2]");
    if (!missing.empty())
        engine().log().print("ShipController on {}: missing {}; the craft runs without them", gameObject().path(),
                             missing);
}

// Only input events set the on-screen axes, and none comes in the middle of the craft's
// update: they are read once a frame.
void ShipController::readAxes() {
    const engine::Input& input = engine::Input::of(engine());
    raw_ = {input.virtualAxis("Forward"), input.virtualAxis("Left"), input.virtualAxis("Right"),
            input.virtualAxis("Vertical")};
}

float ShipController::forwardAxis() const {
    if (!gateOpen_) return 0;
    return reverseHeld_ ? 1 : raw_.forward;  // backing up on the reverse side
}

float ShipController::gated(float raw) const { return gateOpen_ ? raw : 0; }

// S (or Down) puts the lever to R and backs up while held, as the on-screen lever and
// pedal do together; W after that puts the lever back to F.
void ShipController::readKeyboardGear() {
    reverseHeld_ = gateOpen_ && raw_.vertical < 0 && raw_.forward <= 0;
    if (!gear) return;
    if (reverseHeld_ && gear->value() == 1) {
        gear->SetValue(gear->minValue);
        keyboardGear_ = gear->value() != 1;
    } else if (keyboardGear_ && !reverseHeld_ && gateOpen_ && raw_.forward > 0) {
        keyboardGear_ = false;
        gear->SetValue(1);
    }
    forward = gear->value() == 1;
}

void ShipController::Halt() {
    mSpeed = mTargetSpeed = 0;
    mSteering = mTargetSteering = 0;
    mInput = {};
}

void ShipController::UpdateInput() {
    if (brakes) {
        mInput.y = 0;
    } else if (buttonControls) {
        if (button) button->setActive(true);
        mInput.y = forwardAxis();
    } else {
        if (slider) slider->setActive(true);
        mInput.y = gateOpen_ && Throttle ? Throttle->value() : 0.0f;
    }
    auto setLean = [this](engine::AnimatorParam& side, float v) {
        if (boatAnimator) boatAnimator->setFloat(side, v);
    };
    if (gated(raw_.right) > 0) {
        setLean(leanLeft_, 0);
        setLean(leanRight_, 1);
        mInput.x = 1;
    } else {
        setLean(leanRight_, 0);
        if (gated(raw_.left) > 0) {
            setLean(leanLeft_, 1);
            mInput.x = -1;
        } else {
            setLean(leanLeft_, 0);
            mInput.x = 0;
        }
    }
}

bool ShipController::boxOccupied(int point, engine::Vec3 halfExtents) const {
    auto i = static_cast<std::size_t>(point);
    engine::Physics& physics = engine::Physics::of(engine());
    if (i >= raycastPoints.size() || !raycastPoints[i]) return false;
    engine::OverlapQuery query;
    query.layerMask = raycastMask.value;
    query.hitTriggers = false;
    // The front box turns with the craft, so it can sit just ahead of the nose at any
    // heading: the craft stops close to a wall, not a full length short of it.
    const engine::Quat turn = point == 1 ? transform().rotation() : engine::Quat{};
    return !physics.overlapBox(raycastPoints[i]->transform.position(), halfExtents, turn, query).empty();
}

void ShipController::moveAlong(float unitsPerSecond, float dt) {
    engine::Transform& t = transform();
    t.setLocalPosition(t.localPosition() + (t.localRotation() * engine::Vec3::forward()) * (dt * unitsPerSecond));
}

ShipController::SpeedStep ShipController::speedStep(bool blocked, float dt) const {
    SpeedStep next;
    next.targetSpeed = blocked ? 0 : engine::clamp01(mTargetSpeed + dt * mSensitivity.y * mInput.y);
    next.speed = lerp01(mSpeed, next.targetSpeed, dt * (blocked ? 8.0f : 5.0f));
    // Steering is mirrored on the reverse side of the lever, as when backing a boat.
    const float s = dt * mSensitivity.x * mInput.x * (forward ? 1.0f : -1.0f);
    // Blocked by an obstacle the craft turns on the spot at its full rate, to turn away.
    const float grip = blocked ? 1.0f : next.speed * 0.9f + 0.1f;
    next.targetSteering = engine::clampf(mTargetSteering + grip * s, -1, 1);
    return next;
}

// The box in front is asked only when its answer can change what the craft does: with
// throttle input it can stop or slide the craft; without, it matters only where being
// blocked would give another speed or steering than not (bit for bit), which a craft at
// rest with no controls held never does. The answer is the box's wherever it is used.
bool ShipController::frontBlocked(float dt) const {
    if (std::bit_cast<std::uint32_t>(mInput.y) == 0) {
        const SpeedStep free = speedStep(false, dt), stopped = speedStep(true, dt);
        if (std::bit_cast<std::uint32_t>(free.targetSpeed) == std::bit_cast<std::uint32_t>(stopped.targetSpeed) &&
            std::bit_cast<std::uint32_t>(free.speed) == std::bit_cast<std::uint32_t>(stopped.speed) &&
            std::bit_cast<std::uint32_t>(free.targetSteering) == std::bit_cast<std::uint32_t>(stopped.targetSteering))
            return false;
    }
    return boxOccupied(1, kFrontBox);
}

void ShipController::onUpdate() {
    const float dt = static_cast<float>(engine().time().frameDelta);
    forward = gear && gear->value() == 1;
    readAxes();
    if (controlledByInput) {
        const engine::GameObject* widget = button ? button.get() : gear ? &gear->gameObject() : nullptr;
        const bool held = raw_.forward != 0 || raw_.left != 0 || raw_.right != 0 || raw_.vertical != 0 ||
                          (!buttonControls && Throttle && Throttle->value() != 0);
        gateOpen_ = gate_.open(ControlGate::controlsShown(widget), held);
        readKeyboardGear();
        UpdateInput();
    }
    if (BoatEngine) BoatEngine->pitch = engine::clampf(mSpeed, 0.5f, 2.5f);
    const float forwardAxis = this->forwardAxis();
    if (brakes) mTargetSpeed = lerp01(mTargetSpeed, 0, dt * 6 * (std::fabs(mTargetSteering) + 0.5f));
    if (forwardAxis == 0) mTargetSpeed = lerp01(mTargetSpeed, 0, dt * 4 * (std::fabs(mTargetSteering) + 0.5f));
    mTargetSteering = lerp01(mTargetSteering, 0, dt * 3);
    const bool blocked = frontBlocked(dt);
    const bool slid = blocked && forward && mInput.y > 0 && slideAlongWall(dt);
    if (blocked) mInput.y = 0;
    const SpeedStep next = speedStep(blocked, dt);
    mTargetSpeed = next.targetSpeed;
    mSpeed = next.speed;
    mTargetSteering = next.targetSteering;
    mSteering = lerp01(mSteering, mTargetSteering, dt * 5);
    transform().setLocalRotation(transform().localRotation() *
                                 engine::Quat::axisAngle(engine::Vec3::up(), dt * mSteering * maxTurningSpeed));
    if (!subscribed_ && gear) {
        gear->onValueChanged.calls.push_back({&gameObject(), "ShipController", "GearValueCheck", {}});
        subscribed_ = true;
    }
    if (slid) {
        // the slide has moved it this frame
    } else if (forward || (forwardAxis == 0 && continueForward)) {
        moveAlong(mSpeed * maxMovementSpeed, dt);
    } else if (forwardAxis > 0) {
        continueForward = false;
        if (!boxOccupied(2, kRearBox)) moveAlong(-kReverseFraction * maxMovementSpeed, dt);
    }
}

bool ShipController::slideAlongWall(float dt) {
    if (slideSpeed <= 0) return false;
    engine::Physics& physics = engine::Physics::of(engine());
    engine::Transform& t = transform();
    engine::Vec3 nose = t.rotation() * engine::Vec3::forward();
    nose.y = 0;
    engine::RaycastQuery ray;
    ray.origin = t.position() + engine::Vec3{0, 0.5f, 0};
    ray.direction = nose;
    ray.maxDistance = 10;
    ray.layerMask = raycastMask.value;
    ray.hitTriggers = false;
    auto hit = physics.raycast(ray);
    if (!hit) return false;
    engine::Vec3 n{hit->normal.x, 0, hit->normal.z};
    if (n.length() < 0.1f) return false;
    n = n.normalized();
    const float into = engine::dot(nose.normalized(), n);  // -1 head-on
    if (into < -0.8f) return false;                         // head-on: stop and let the player turn
    engine::Vec3 along = (nose.normalized() - n * into).normalized();
    // Turn towards the wall's direction, the short way, at most slideTurn degrees a second.
    const float heading = t.eulerAngles().y;
    const float want = std::atan2(along.x, along.z) * 57.2957795f;
    const float step = engine::clampf(engine::deltaAngle(heading, want), -slideTurn * dt, slideTurn * dt);
    t.setLocalRotation(t.localRotation() * engine::Quat::axisAngle(engine::Vec3::up(), step));
    t.setLocalPosition(t.localPosition() + along * (dt * slideSpeed * maxMovementSpeed * (1 + into)));
    return true;
}

void ShipController::GearValueCheck() {
    if (!gear || gear->value() != 1) return;
    mSpeed = 0;
    mTargetSpeed = 0;
    continueForward = true;
}

void ShipController::onTriggerExit(const engine::Collision& other) {
    if (!other.other) return;
    if (other.other->compareTag(tags::Water))
        if (Character* hub = getComponentInParent<Character>()) hub->ChangeToTransfomer();
    if (other.other->compareTag(tags::WaterCollider) && ChangeToJetski) ChangeToJetski->setActive(false);
}

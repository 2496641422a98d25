// A vehicle wheel: a suspension ray cast down from its object along the body's down axis,
// a spring and damper holding the body up, and motor, brake and steering acting at the
// contact. It drives the nearest rigid body above it; its rays skip triggers and that
// body's own colliders.
#pragma once

#include <optional>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Collider;

namespace detail {
struct WheelRec;
class World;
}  // namespace detail

struct WheelHit {
    Vec3 point{};
    Vec3 normal{};
    float force = 0;          // suspension force at the contact, newtons
    Collider* collider = nullptr;  // valid until the next physics step
    float forwardSlip = 0;    // 1 = full grip, less while skidding
};

struct WheelPose {
    Vec3 position{};
    Quat rotation{};
};

class WheelCollider : public Component {
public:
    // Designer-set.
    float radius = 0.35f;
    float suspensionDistance = 0.3f;  // travel below the mount at full extension
    Vec3 center{};                    // mount point in the object's local space
    float suspensionSpring = 35000;   // newtons per metre of compression
    float suspensionDamper = 4500;    // newtons per metre per second
    float friction = 1;               // grip: largest friction force per newton of load
    // Driven by code.
    float motorTorque = 0;  // newton-metres; positive drives forward
    float brakeTorque = 0;
    float steerAngle = 0;   // degrees about the body's up axis; positive turns right

    [[nodiscard]] bool isGrounded() const { return grounded_; }
    [[nodiscard]] std::optional<WheelHit> hit() const;
    // Where the visual wheel goes: at the suspension's current length, steered and spun.
    [[nodiscard]] WheelPose getWorldPose() const;
    [[nodiscard]] float rpm() const { return rpm_; }
    [[nodiscard]] float suspensionLength() const { return suspensionLength_; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class detail::World;
    detail::WheelRec* rec_ = nullptr;
    detail::World* world_ = nullptr;
    bool grounded_ = false;
    WheelHit hit_{};
    float rpm_ = 0;
    float spin_ = 0;  // radians about the axle
    float suspensionLength_ = -1;  // -1: never simulated, read as full extension
};

}  // namespace engine

// A physics body: mass, drag, gravity and the kinematic switch, velocities, forces and
// moves that take effect at the next physics step. Its colliders are those on its object
// and below it that have no body of their own.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

namespace detail {
struct BodyRec;
class World;
}  // namespace detail

// How addForce and addTorque read their vector.
enum class ForceMode {
    Force,           // newtons, spread over the next step
    Acceleration,    // like Force, ignoring the mass
    Impulse,         // newton-seconds, applied at once in the next step
    VelocityChange,  // like Impulse, ignoring the mass
};

class RigidBody : public Component {
public:
    // Designer-set; code may change them at any time, the next step picks them up.
    float mass = 1;
    float drag = 0;          // each step velocity *= max(0, 1 - drag * step)
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;  // moved by its transform only; pushes dynamic bodies
    bool freezeRotationX = false, freezeRotationY = false, freezeRotationZ = false;
    bool freezePositionX = false, freezePositionY = false, freezePositionZ = false;

    // World-space velocities; setting them wakes the body.
    [[nodiscard]] Vec3 velocity() const;
    void setVelocity(Vec3 v);
    [[nodiscard]] Vec3 angularVelocity() const;  // radians per second
    void setAngularVelocity(Vec3 w);

    // Accumulated and applied at the next physics step.
    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(Vec3 localForce, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

    // The pose the body takes at the next physics step; a kinematic body moving there
    // pushes what is in its way, a dynamic one is placed there keeping its velocity.
    void movePosition(Vec3 position);
    void moveRotation(Quat rotation);

    // The body's pose in the simulation (the transform's until it is in a world).
    [[nodiscard]] Vec3 position() const;
    [[nodiscard]] Quat rotation() const;

    [[nodiscard]] bool isSleeping() const;
    void wakeUp();
    void sleep();
    void setKinematic(bool on) { isKinematic = on; }
    void resetVelocity();

    // True while the body takes part in a physics world.
    [[nodiscard]] bool simulated() const { return rec_ != nullptr; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class detail::World;
    struct Pending {
        Vec3 acceleration{};  // applied over the step
        Vec3 velocityChange{};
        Vec3 angularAcceleration{};       // radians / s^2, world space
        Vec3 angularVelocityChange{};
        Vec3 torque{};                    // through the inverse inertia, over the step
        Vec3 angularImpulse{};            // through the inverse inertia, at once
        bool any = false;
    };
    void addAngular(Vec3 torque, ForceMode mode);

    detail::BodyRec* rec_ = nullptr;
    detail::World* world_ = nullptr;
    Pending pending_;
    Vec3 velocity_{};  // kept while the body is out of a world
    Vec3 angularVelocity_{};
    bool hasMovePosition_ = false, hasMoveRotation_ = false;
    Vec3 movePosition_{};
    Quat moveRotation_{};
};

}  // namespace engine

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
    // Drag and gravity are read at every step. Mass, the kinematic switch and the freezes
    // are mirrored by the physics world, so they are written through setters that tell
    // it: the world looks only at bodies that were written or moved.
    float drag = 0;          // each step velocity *= max(0, 1 - drag * step)
    float angularDrag = 0.05f;
    bool useGravity = true;

    [[nodiscard]] float mass() const { return mass_; }
    void setMass(float mass) {
        mass_ = mass;
        fieldWritten();
    }
    // Moved by its transform only; pushes dynamic bodies.
    [[nodiscard]] bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool on) {
        isKinematic_ = on;
        fieldWritten();
    }
    // Locked axes of the body's motion, in world space.
    [[nodiscard]] bool freezeRotationX() const { return freeze(0); }
    [[nodiscard]] bool freezeRotationY() const { return freeze(1); }
    [[nodiscard]] bool freezeRotationZ() const { return freeze(2); }
    [[nodiscard]] bool freezePositionX() const { return freeze(3); }
    [[nodiscard]] bool freezePositionY() const { return freeze(4); }
    [[nodiscard]] bool freezePositionZ() const { return freeze(5); }
    void setFreezeRotationX(bool on) { setFreeze(0, on); }
    void setFreezeRotationY(bool on) { setFreeze(1, on); }
    void setFreezeRotationZ(bool on) { setFreeze(2, on); }
    void setFreezePositionX(bool on) { setFreeze(3, on); }
    void setFreezePositionY(bool on) { setFreeze(4, on); }
    void setFreezePositionZ(bool on) { setFreeze(5, on); }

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
    [[nodiscard]] bool freeze(int bit) const { return (freeze_ >> bit & 1) != 0; }
    void setFreeze(int bit, bool on) {
        freeze_ = static_cast<std::uint8_t>(on ? freeze_ | 1 << bit : freeze_ & ~(1 << bit));
        fieldWritten();
    }
    // Tells the physics world that a mirrored field or a move changed.
    void fieldWritten();

    detail::BodyRec* rec_ = nullptr;
    detail::World* world_ = nullptr;
    float mass_ = 1;
    bool isKinematic_ = false;
    std::uint8_t freeze_ = 0;  // bits: rotation x y z, position x y z
    Pending pending_;
    Vec3 velocity_{};  // kept while the body is out of a world
    Vec3 angularVelocity_{};
    bool hasMovePosition_ = false, hasMoveRotation_ = false;
    Vec3 movePosition_{};
    Quat moveRotation_{};
};

}  // namespace engine

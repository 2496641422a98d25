// Where a scene object is: local position, rotation and scale under its parent, with
// the world values derived from the chain of parents.
#pragma once

#include <cstdint>

#include "engine/core/math.h"

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    [[nodiscard]] GameObject& gameObject() const { return *owner_; }
    [[nodiscard]] Transform* parent() const;

    [[nodiscard]] Vec3 localPosition() const { return localPosition_; }
    [[nodiscard]] Quat localRotation() const { return localRotation_; }
    [[nodiscard]] Vec3 localScale() const { return localScale_; }
    [[nodiscard]] Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat q);
    void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(Quat::euler(degrees)); }
    void setLocalScale(Vec3 s);

    [[nodiscard]] Vec3 position() const;
    [[nodiscard]] Quat rotation() const;
    [[nodiscard]] Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    [[nodiscard]] Vec3 lossyScale() const;
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    void setEulerAngles(Vec3 degrees) { setRotation(Quat::euler(degrees)); }
    void setPositionAndRotation(Vec3 p, Quat q);

    [[nodiscard]] Vec3 forward() const { return rotation() * Vec3::forward(); }
    [[nodiscard]] Vec3 right() const { return rotation() * Vec3::right(); }
    [[nodiscard]] Vec3 up() const { return rotation() * Vec3::up(); }

    [[nodiscard]] Vec3 transformPoint(Vec3 local) const;
    [[nodiscard]] Vec3 inverseTransformPoint(Vec3 world) const;
    [[nodiscard]] Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
    [[nodiscard]] Vec3 inverseTransformDirection(Vec3 world) const { return rotation().inverse() * world; }

    void translate(Vec3 delta, bool worldSpace = false);
    void rotate(Vec3 eulerDegrees, bool worldSpace = false);
    // Turns so that forward points at `target`.
    void lookAt(Vec3 target, Vec3 worldUp = Vec3::up());

    // Bumped on every change to this transform or one above it, so facilities that mirror
    // poses (physics bodies, renderers) can tell a move by code from their own write.
    [[nodiscard]] std::uint64_t version() const;

private:
    friend class GameObject;
    friend class Engine;
    void touched();
    GameObject* owner_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_ = Vec3::one();
    std::uint64_t version_ = 1;
};

}  // namespace engine

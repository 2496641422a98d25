// The base of every collider shape: where it sits on its object, whether it is a trigger,
// and which body it belongs to. A collider takes the layer and the scale of its object.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class RigidBody;

namespace detail {
struct ColliderRec;
class World;
}  // namespace detail

enum class ColliderShape { Box, Sphere, Capsule, Mesh };

// The designer-set fields ("center", "isTrigger" and each shape's sizes) are read and
// written through accessors: a write tells the physics world, which looks again at this
// collider only (and rebuilds it if a value changed) before the next step or query.
class Collider : public Component {
public:
    // In the object's local space, scaled with it.
    [[nodiscard]] Vec3 center() const { return center_; }
    void setCenter(Vec3 center) {
        center_ = center;
        fieldWritten();
    }
    [[nodiscard]] bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger) {
        isTrigger_ = trigger;
        fieldWritten();
    }

    [[nodiscard]] virtual ColliderShape shape() const = 0;

    // The nearest active rigid body on this object or above it; null for a static collider.
    [[nodiscard]] RigidBody* attachedBody() const;

protected:
    void onEnable() override;
    void onDisable() override;
    // Every setter of a field the world builds the shape from ends with this.
    void fieldWritten();

private:
    friend class detail::World;
    Vec3 center_{};
    bool isTrigger_ = false;
    detail::ColliderRec* rec_ = nullptr;
    detail::World* world_ = nullptr;
};

}  // namespace engine

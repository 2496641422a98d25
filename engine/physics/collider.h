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

class Collider : public Component {
public:
    Vec3 center{};  // in the object's local space, scaled with it
    bool isTrigger = false;

    [[nodiscard]] virtual ColliderShape shape() const = 0;

    // The nearest active rigid body on this object or above it; null for a static collider.
    [[nodiscard]] RigidBody* attachedBody() const;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class detail::World;
    detail::ColliderRec* rec_ = nullptr;
    detail::World* world_ = nullptr;
};

}  // namespace engine

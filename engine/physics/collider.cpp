// Colliders join the physics world while active and enabled; where they sit is decided
// by the world, from the nearest body above them.
#include "engine/physics/collider.h"

#include "engine/core/game_object.h"
#include "engine/physics/internal/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"

namespace engine {

RigidBody* Collider::attachedBody() const {
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        for (RigidBody* r : o->getComponents<RigidBody>())
            if (r->isActiveAndEnabled()) return r;
    return nullptr;
}

void Collider::onEnable() {
    Physics::of(engine()).world().add(*this);
}

void Collider::fieldWritten() {
    if (world_) world_->colliderWritten(*rec_);
}

void Collider::onDisable() {
    if (world_) world_->remove(*this);
}

}  // namespace engine

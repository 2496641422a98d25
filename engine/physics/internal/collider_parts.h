// The colliders a Bullet collision object stands for, each with its shape and world
// pose: the object's own collider, or each solid collider of a body's compound.
// Internal to the physics library.
#pragma once

#include "engine/physics/internal/overlap_test.h"
#include "engine/physics/internal/records.h"

namespace engine::detail {

// One collider's shape and pose within a Bullet collision object: the object itself, or
// a child of a body's compound.
struct Part {
    ColliderRec* rec;
    const btCollisionShape* shape;
    btTransform pose;
};

// Calls `f` with each collider part of `o`; false if a shape is one the overlap tests do
// not know (nothing is called then).
template <class F>
bool forEachPart(const btCollisionObject& o, F&& f) {
    const btCollisionShape* shape = o.getCollisionShape();
    switch (static_cast<Role>(o.getUserIndex())) {
        case Role::Body: {
            if (!shape->isCompound()) {
                if (!overlapKnows(*shape)) return false;
                f(Part{static_cast<ColliderRec*>(shape->getUserPointer()), shape, o.getWorldTransform()});
                return true;
            }
            const auto& compound = static_cast<const btCompoundShape&>(*shape);
            const int n = compound.getNumChildShapes();
            for (int i = 0; i < n; ++i)
                if (!overlapKnows(*compound.getChildShape(i))) return false;
            for (int i = 0; i < n; ++i) {
                const btCollisionShape* child = compound.getChildShape(i);
                f(Part{static_cast<ColliderRec*>(child->getUserPointer()), child,
                       o.getWorldTransform() * compound.getChildTransform(i)});
            }
            return true;
        }
        case Role::Collider:
            if (!overlapKnows(*shape)) return false;
            f(Part{static_cast<ColliderRec*>(o.getUserPointer()), shape, o.getWorldTransform()});
            return true;
        case Role::None: break;
    }
    return true;
}

[[nodiscard]] inline bool known(const btCollisionObject& o) {
    return forEachPart(o, [](const Part&) {});
}

}  // namespace engine::detail

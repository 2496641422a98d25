// Small helpers the physics world's files share. Internal to the physics library.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/physics/internal/convert.h"
#include "engine/physics/rigid_body.h"

namespace engine::detail {

// Removes `rec` from `list` (records that know their slot) by moving the last one into it.
template <class V, class T>
void swapErase(V& list, T* rec) {
    std::size_t i = rec->slot;
    if (i >= list.size() || list[i].get() != rec) return;
    if (i + 1 != list.size()) {
        list[i] = std::move(list.back());
        list[i]->slot = i;
    }
    list.pop_back();
}

// A body's freeze fields as bits: rotation x y z, position x y z.
inline std::uint8_t freezeBits(const RigidBody& r) {
    return static_cast<std::uint8_t>(r.freezeRotationX | r.freezeRotationY << 1 | r.freezeRotationZ << 2 |
                                     r.freezePositionX << 3 | r.freezePositionY << 4 | r.freezePositionZ << 5);
}

// The object's world position and rotation; scale stays with the shapes.
inline btTransform objectPose(const GameObject& g) { return toBt(g.transform.position(), g.transform.rotation()); }

}  // namespace engine::detail

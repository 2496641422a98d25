// Small helpers the physics world's files share. Internal to the physics library.
#pragma once

#include <cstddef>

#include "engine/core/game_object.h"
#include "engine/physics/internal/convert.h"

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

// The object's world position and rotation; scale stays with the shapes.
inline btTransform objectPose(const GameObject& g) { return toBt(g.transform.position(), g.transform.rotation()); }

}  // namespace engine::detail

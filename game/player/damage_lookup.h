// Finding what takes damage for a hit: the first damageable component on the hit
// collider's object or above it.
#pragma once

#include "engine/core/game_object.h"
#include "game/core/damage.h"

inline IDamageable* damageableAbove(engine::GameObject* object) {
    for (engine::GameObject* o = object; o; o = o->parent())
        for (auto& c : o->components())
            if (auto* d = dynamic_cast<IDamageable*>(c.get())) return d;
    return nullptr;
}

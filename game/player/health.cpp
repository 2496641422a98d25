// Damage and death.
#include "game/player/health.h"

#include "engine/core/game_object.h"

void Health::TakeDamage(float damageAmount) {
    if (isDead) return;
    currentHealth -= damageAmount;
    if (currentHealth <= 0) Die();
}

namespace {

// Depth first over the object and its active descendants.
IKillable* firstKillable(engine::GameObject& g, bool root) {
    if (!root && !g.activeInHierarchy()) return nullptr;
    for (auto& c : g.components())
        if (auto* k = dynamic_cast<IKillable*>(c.get())) return k;
    for (auto& child : g.children())
        if (IKillable* k = firstKillable(*child, false)) return k;
    return nullptr;
}

}  // namespace

void Health::Die() {
    isDead = true;
    if (IKillable* k = firstKillable(gameObject(), true)) k->Die();
}

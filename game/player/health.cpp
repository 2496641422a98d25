// Damage and death.
#include "game/player/health.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/player/character.h"
#include "game/progress/player_options.h"

namespace {

// The player feels a hit in proportion to it, their own end longest; an enemy robot going
// down gives a short, light buzz.
constexpr float kHitPerStrength = 40;  // damage that buzzes at full strength
constexpr double kHitSeconds = 0.12, kDeathSeconds = 0.5, kKillSeconds = 0.18;
constexpr float kKillStrength = 0.45f;

}  // namespace

bool Health::isPlayer() const { return getComponent<Character>() != nullptr; }

void Health::TakeDamage(float damageAmount) {
    if (isDead) return;
    currentHealth -= damageAmount;
    if (currentHealth <= 0) {
        Die();
        if (isPlayer()) player_options::vibrate(engine(), 1, kDeathSeconds);
        else player_options::vibrate(engine(), kKillStrength, kKillSeconds);
    } else if (isPlayer() && damageAmount > 0) {
        player_options::vibrate(engine(), std::clamp(damageAmount / kHitPerStrength, 0.25f, 1.0f), kHitSeconds);
    }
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

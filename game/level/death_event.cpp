// Watching a Health for its end.
#include "game/level/death_event.h"

#include "engine/core/engine.h"
#include "game/player/health.h"

void DeathEvent::onUpdate() {
    if (fired_) return;
    auto* health = getComponent<Health>();
    if (!health || !health->isDead) return;
    fired_ = true;
    onDeath.invoke(engine());
}

// TriggerRelay: only contacts of a trigger collider on its own object count, so a relay
// on a body's object ignores its children's triggers and its own solid colliders.
#include "engine/physics/trigger_relay.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"

namespace engine {

bool TriggerRelay::accepts(const Collision& c) const {
    auto* mine = dynamic_cast<const Collider*>(c.thisCollider);
    if (!mine || !mine->isTrigger() || &mine->gameObject() != &gameObject()) return false;
    return tag.empty() || (c.other && c.other->tag == tag);
}

void TriggerRelay::onTriggerEnter(const Collision& c) {
    if (accepts(c)) onEnter.invoke(engine());
}

void TriggerRelay::onTriggerExit(const Collision& c) {
    if (accepts(c)) onExit.invoke(engine());
}

}  // namespace engine

// A spot fires once, for the player only, and only when the scene bound it.
#include "game/level/tutorial_sport_triggers.h"

#include "engine/core/engine.h"
#include "game/core/tags.h"

void TutorialSportTriggers::onTriggerEnter(const engine::Collision& other) {
    if (!isActiveAndEnabled() || !other.other || !other.other->compareTag(tags::Player) || onPlayerEnter.empty()) return;
    engine().log().write("On Spot");
    gameObject().setActive(false);
    onPlayerEnter.invoke(engine());
}

// The hub's start: the jet ski is the live form.
#include "game/player/character.h"

#include "engine/core/game_object.h"

void Character::onCreate() {
    if (!controllers.empty()) currentController = controllers[0];
}

void Character::onStart() { _instance = this; }

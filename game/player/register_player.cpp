// The player folder's types for scene files.
#include "game/player/register_player.h"

#include "engine/scene/registry.h"
#include "engine/services/minimap.h"
#include "game/player/character.h"
#include "game/player/health.h"

void registerPlayerTypes() {
    engine::registerType<Health>("Health")
        .field("startingHealth", &Health::startingHealth)
        .field("isDead", &Health::isDead);
    engine::registerType<Character>("Character")
        .field("controllers", &Character::controllers)
        .field("currentController", &Character::currentController)
        .field("map", &Character::map);
}

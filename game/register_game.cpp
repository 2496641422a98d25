// One call per game folder.
#include "game/register_game.h"

#include "game/frontend/register_frontend.h"
#include "game/level/register_level.h"
#include "game/player/register_player.h"

void registerGameTypes() {
    registerLevelTypes();
    registerPlayerTypes();
    registerFrontendTypes();
}

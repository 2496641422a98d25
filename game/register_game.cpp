// One call per game folder.
#include "game/register_game.h"

#include "game/bot/register_bot.h"
#include "game/frontend/register_frontend.h"
#include "game/level/register_level.h"
#include "game/player/register_combat.h"
#include "game/player/register_player.h"
#include "game/rescue/register_rescue.h"
#include "game/vehicles/register_bike.h"
#include "game/vehicles/register_vehicles.h"

// Calls the registration function of each game folder in turn, eight in all. Nothing is returned
// or checked here, and a folder that gains its own function needs a line in this list.
void registerGameTypes() {
    registerLevelTypes();
    registerPlayerTypes();
    registerCombatTypes();
    registerBikeTypes();
    registerVehicleTypes();
    registerFrontendTypes();
    registerRescueTypes();
    registerBotTypes();
}

// Losing the level from the jet ski or from the transformation.
#include "game/vehicles/jet_ski_killable.h"

#include "engine/core/game_object.h"
#include "game/level/level_manager.h"
#include "game/progress/game_manager.h"
#include "game/vehicles/ship_controller.h"

void JetSkiKillable::Die() {
    if (auto* craft = getComponent<ShipController>()) craft->setEnabled(false);
    GameManager::Instance().GameStatus = "Loose";
    if (LevelManager* level = LevelManager::Instance()) level->OnLevelCheck();
}

// The rider's death on the motorbike: the package's crash and disable, then the defeat.
#include "game/vehicles/bike_killable.h"

#include "engine/core/engine.h"
#include "game/level/level_manager.h"
#include "game/progress/game_manager.h"

void KillableMotorbike::Die() {
    // Health dies once, but a button or a second killer may call again: one defeat only.
    if (dead_) return;
    dead_ = true;
    engine::Motorbike::Die();
    // The package skips a bike already switched off and crashed; dead, it ends both anyway.
    if (enabled()) setEnabled(false);
    crash = true;
    GameManager::Instance().GameStatus = "Loose";
    // Looked up, not made: a bike scene without a level (a test track) has nobody to decide it.
    LevelManager* level = engine().findObjectOfType<LevelManager>();
    if (!level) {
        engine().log().print("bike: {} died with no level controller in the scene; the level is not decided",
                             gameObject().path());
        return;
    }
    level->OnLevelCheck();
}

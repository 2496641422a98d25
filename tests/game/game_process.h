// A fresh game process for a test: the process-wide game state forgotten, and an engine
// with every facility and type whose log stays in memory for the test to read.
#pragma once

#include <memory>

#include "app/bootstrap.h"
#include "game/level/level_manager.h"
#include "game/progress/game_manager.h"
#include "game/progress/preferences.h"

namespace game_test {

inline void forgetGameState() {
    GameManager::ResetInstanceForTests();
    Preferences::ResetInstanceForTests();
    LevelManager::resetInstance();
}

inline std::unique_ptr<engine::Engine> freshGame(engine::EngineConfig config = {}) {
    forgetGameState();
    config.logToStderr = false;
    auto e = bayguard::makeEngine(std::move(config));
    e->log().setKeep(true);
    return e;
}

}  // namespace game_test

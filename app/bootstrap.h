// Builds an engine with every facility and every registered type, for the runners and
// for tests that run whole scenes.
#pragma once

#include <filesystem>
#include <memory>

#include "engine/core/engine.h"

namespace bayguard {

// Registers the engine's built-in component types and the game's, once per process.
void registerAllTypes();

// Where the game's content lives: $BAYGUARD_CONTENT, else the source tree's content/.
[[nodiscard]] std::filesystem::path contentDir();
// $XDG_DATA_HOME/bayguard, else ~/.local/share/bayguard.
[[nodiscard]] std::filesystem::path defaultDataDir();

// An engine with its systems added: input, scene loading (with the scene list of
// `config.contentDir`; throws DataError when that list is bad).
[[nodiscard]] std::unique_ptr<engine::Engine> makeEngine(engine::EngineConfig config);

}  // namespace bayguard

// The stored settings as the game's plain objects reach them: through the running engine.
#pragma once

#include "engine/store/store.h"

namespace progress {

// The store of the engine now running; a process-wide memory store when there is none.
engine::Store& settings();
void log(std::string_view line);

}  // namespace progress

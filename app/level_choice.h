// --level and --vehicle: the level scene starts at the chosen level with the chosen
// vehicle, as if the level select and the vehicle select had chosen them.
#pragma once

#include <filesystem>

#include "app/options.h"

namespace bayguard {

// Checks the level and vehicle numbers against the level scene `file` (its level
// controller's level records and skins) and writes the choice into the cross-scene
// state. Throws DataError naming the option when a number lies outside the table.
void chooseLevel(const RunOptions& options, const std::filesystem::path& file);

}  // namespace bayguard

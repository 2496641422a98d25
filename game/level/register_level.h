// Registers the level folder's component types with the engine.
#pragma once

void registerLevelTypes();

// Registers the player folder's component types with the engine.
#pragma once

void registerPlayerTypes();

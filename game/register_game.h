// Registers every game component type with the engine's type table, once.
#pragma once

void registerGameTypes();

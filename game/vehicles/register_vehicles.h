// Registers the vehicles folder's component types with the engine.
#pragma once

void registerVehicleTypes();

// The combat types (enemy patrol, enemy gun, player weapon) for scene files.
#pragma once

void registerCombatTypes();

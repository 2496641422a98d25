// Registers the bike, its death handler, the bike camera and the path aid with the
// engine's type table, once.
#pragma once

void registerBikeTypes();
